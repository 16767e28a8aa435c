// Primality proofs from n - 1 for many numbers side by side: the first base's powers of
// all of them in vector lanes, stage by stage, and the same verdicts as one by one.
#include "pocklington.h"

#include <algorithm>
#include <vector>

#include "proofplan.h"

namespace varnik {

namespace {

struct LaneProof {
    std::size_t request = 0;
    ProofPlan plan;
    LaneModulus modulus;
    std::size_t firstZ = 0; // base^((n-1)/q) for the plan's primes q, from here in the list of them
};

// x - 1 mod n for x and one (2^104 mod n) below n.
UInt128 MinusOne(UInt128 x, const LaneModulus& m) { return x >= m.one ? x - m.one : x + m.n - m.one; }

// Numbers proven together: enough to fill the lanes' groups, few enough that their
// plans and powers stay in the cache.
constexpr std::size_t ChunkSize = 1024;

void ProveChunk(std::span<const ProofRequest> requests, std::span<Primality> verdicts, VectorPath path)
{
    std::vector<LaneProof> proofs;
    proofs.reserve(requests.size());
    for (std::size_t r = 0; r < requests.size(); ++r) {
        const ProofRequest& request = requests[r];
        if (path == VectorPath::Scalar || request.n >> LaneModulusBits != 0) {
            verdicts[r] = ProvePrime(request.n, request.factorsOfF);
            continue;
        }
        LaneProof& proof = proofs.emplace_back();
        if (!PlanProof(request.n, request.factorsOfF, proof.plan)) {
            verdicts[r] = Primality::Undecided;
            proofs.pop_back();
            continue;
        }
        proof.request = r;
        proof.modulus = LaneModulus(request.n);
    }
    // x = base^((n-1)/product) for the first base.
    std::vector<LanePower> powers(proofs.size());
    for (std::size_t i = 0; i < proofs.size(); ++i) {
        const LaneProof& proof = proofs[i];
        powers[i] = {&proof.modulus, proof.modulus.From(proof.plan.firstBase), proof.plan.cofactor, 0};
    }
    PowersInLanes(powers, path);
    // z = x^(product/q) for each prime q of F; z = x where product = q.
    std::vector<UInt128> z;
    std::vector<LanePower> zPowers;
    std::vector<std::size_t> zOfPower;
    for (std::size_t i = 0; i < proofs.size(); ++i) {
        LaneProof& proof = proofs[i];
        proof.firstZ = z.size();
        for (int j = 0; j < proof.plan.count; ++j) {
            const UInt128 q = proof.plan.chosen[static_cast<std::size_t>(j)];
            if (proof.plan.product != q) {
                zOfPower.push_back(z.size());
                zPowers.push_back({&proof.modulus, powers[i].result, proof.plan.product / q, 0});
            }
            z.push_back(powers[i].result);
        }
    }
    PowersInLanes(zPowers, path);
    for (std::size_t p = 0; p < zPowers.size(); ++p) {
        z[zOfPower[p]] = zPowers[p].result;
    }
    // base^(n-1) = z^q for the smallest q.
    for (std::size_t i = 0; i < proofs.size(); ++i) {
        const LaneProof& proof = proofs[i];
        powers[i] = {&proof.modulus, z[proof.firstZ], proof.plan.chosen[0], 0};
    }
    PowersInLanes(powers, path);
    // Those that pass Fermat's test and settle every prime: their product of the
    // base^((n-1)/q) - 1 must be prime to n. With IFMA its power (n - 1) shows it, being 1
    // only when the product has an inverse mod n (then the gcd is left for the rare number
    // where it is not 1): such a power takes some 70 ns, a gcd of 87-bit numbers some 300.
    // With AVX2 the power takes about as long as the gcd, which is then taken at once.
    const bool coprimeByPower = path == VectorPath::Ifma;
    std::vector<LanePower> products;
    std::vector<std::size_t> proofOfProduct;
    for (std::size_t i = 0; i < proofs.size(); ++i) {
        const LaneProof& proof = proofs[i];
        const ProofRequest& request = requests[proof.request];
        Primality& verdict = verdicts[proof.request];
        if (powers[i].result != proof.modulus.one) {
            verdict = Primality::Composite; // base^(n-1) != 1: Fermat's little theorem fails
            continue;
        }
        const auto first = z.begin() + static_cast<std::ptrdiff_t>(proof.firstZ);
        const auto last = first + proof.plan.count;
        if (std::find(first, last, proof.modulus.one) != last) {
            verdict = ProvePrime(request.n, request.factorsOfF); // the first base leaves a prime of F unsettled
            continue;
        }
        UInt128 differences = MinusOne(*first, proof.modulus); // times a power of 2, as ProofVerdict allows
        for (auto x = first + 1; x != last; ++x) {
            differences = proof.modulus.Multiply(differences, MinusOne(*x, proof.modulus));
        }
        if (!coprimeByPower) {
            verdict = ProofVerdict(proof.plan, differences);
            continue;
        }
        proofOfProduct.push_back(i);
        products.push_back({&proof.modulus, differences >= proof.modulus.n ? differences - proof.modulus.n : differences,
            request.n - 1, 0});
    }
    PowersInLanes(products, path);
    for (std::size_t p = 0; p < products.size(); ++p) {
        const LaneProof& proof = proofs[proofOfProduct[p]];
        verdicts[proof.request] = products[p].result == proof.modulus.one
            ? CoprimeVerdict(proof.plan)
            : ProofVerdict(proof.plan, products[p].base);
    }
}

} // namespace

void ProvePrimes(std::span<const ProofRequest> requests, std::span<Primality> verdicts, VectorPath path)
{
    path = std::min(path, BestVectorPath());
    for (std::size_t first = 0; first < requests.size(); first += ChunkSize) {
        const std::size_t count = std::min(ChunkSize, requests.size() - first);
        ProveChunk(requests.subspan(first, count), verdicts.subspan(first, count), path);
    }
}

} // namespace varnik
