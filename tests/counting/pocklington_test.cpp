// Primality proofs from a factored part of n - 1, against the strong tests proven
// below 3.3 * 10^24 and known pseudoprimes; the split of f(k) - 1 into linear factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "factors.h"
#include "pocklington.h"
#include "primality.h"
#include "vectorpaths.h"

namespace varnik {
namespace {

bool HasFactorBelow100(UInt128 n)
{
    for (std::uint64_t p = 2; p < 100; ++p) {
        if (n % p == 0) {
            return true;
        }
    }
    return false;
}

// The prime powers of k^2 (k >= 2), from the factors of k.
std::vector<PrimePower> FactorsOfSquare(std::uint64_t k)
{
    std::vector<PrimePower> factors = Factorise(k);
    for (PrimePower& power : factors) {
        power.exponent *= 2;
    }
    return factors;
}

// Multiplies number's prime powers into factors.
void MultiplyFactors(std::vector<PrimePower>& factors, std::uint64_t number)
{
    for (const PrimePower& power : Factorise(number)) {
        const auto known
            = std::find_if(factors.begin(), factors.end(), [&](const PrimePower& p) { return p.prime == power.prime; });
        if (known != factors.end()) {
            known->exponent += power.exponent;
        } else {
            factors.push_back(power);
        }
    }
}

// k^2 + 1 and 2k^2 - 1 near k = 10^12 (values to 2 * 10^24), n - 1 factored from k:
// every verdict equals IsPrime128's, and every one is a verdict, none Undecided.
TEST(ProvePrime, AgreesWithStrongTestsNearTenTo24)
{
    std::mt19937_64 random(31);
    int primes = 0;
    int composites = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::uint64_t k = 999'000'000'000 + random() % 1'000'000'000;
        const bool plusOne = i % 2 == 0;
        const UInt128 n = plusOne ? static_cast<UInt128>(k) * k + 1 : 2 * static_cast<UInt128>(k) * k - 1;
        if (HasFactorBelow100(n)) {
            continue;
        }
        std::vector<PrimePower> factors;
        if (plusOne) {
            factors = FactorsOfSquare(k); // n - 1 = k^2
        } else {
            factors = {{2, 1}}; // n - 1 = 2 (k - 1)(k + 1)
            MultiplyFactors(factors, k - 1);
            MultiplyFactors(factors, k + 1);
        }
        const Primality verdict = ProvePrime(n, factors);
        ASSERT_NE(verdict, Primality::Undecided) << k;
        const bool prime = IsPrime128(n);
        ASSERT_EQ(verdict == Primality::Prime, prime) << k << (plusOne ? "^2 + 1" : ": 2k^2 - 1");
        (prime ? primes : composites) += 1;
    }
    EXPECT_GT(primes, 100); // both kinds seen in numbers
    EXPECT_GT(composites, 1000);
}

// The Fermat numbers 2^32 + 1 = 641 * 6700417 and 2^64 + 1 = 274177 * 67280421310721
// pass Fermat's test to base 2 (2^(n-1) = 1 mod n), and n - 1 = (2^16)^2, (2^32)^2
// is all powers of 2: a proof that trusted base 2 would call them prime.
TEST(ProvePrime, RefusesFermatPseudoprimes)
{
    EXPECT_EQ(ProvePrime((UInt128{1} << 32) + 1, std::vector<PrimePower>{{2, 32}}), Primality::Composite);
    EXPECT_EQ(ProvePrime((UInt128{1} << 64) + 1, std::vector<PrimePower>{{2, 64}}), Primality::Composite);
}

// Chernick's Carmichael numbers (6m + 1)(12m + 1)(18m + 1), whose three factors are
// prime, pass Fermat's test to every base prime to them; n - 1 = 36m (36m^2 + 11m + 1)
// fully factored. Never called prime.
TEST(ProvePrime, RefusesCarmichaelNumbers)
{
    for (const std::uint64_t m : {1'000'051ULL, 1'000'181ULL, 1'000'621ULL}) {
        const UInt128 n = static_cast<UInt128>(6 * m + 1) * (12 * m + 1) * (18 * m + 1);
        std::vector<PrimePower> factors = Factorise(36 * m);
        MultiplyFactors(factors, 36 * m * m + 11 * m + 1);
        EXPECT_NE(ProvePrime(n, factors), Primality::Prime) << m;
    }
}

// Undecided, for the caller to settle, when the factors given stay below n^(1/3).
TEST(ProvePrime, UndecidedWithTooFewFactors)
{
    const std::uint64_t k = 999'999'999'886; // k^2 + 1 is prime (IsPrime128 below)
    const UInt128 n = static_cast<UInt128>(k) * k + 1;
    ASSERT_TRUE(IsPrime128(n));
    EXPECT_EQ(ProvePrime(n, std::vector<PrimePower>{{2, 4}}), Primality::Undecided);
    EXPECT_EQ(ProvePrime(n, std::vector<PrimePower>{}), Primality::Undecided);
    EXPECT_EQ(ProvePrime(n, FactorsOfSquare(k)), Primality::Prime);
}

// Numbers with the prime powers of a divisor of n - 1, proven together.
struct ProofBatch {
    std::vector<UInt128> n;
    std::vector<std::vector<PrimePower>> factors;
    void Add(UInt128 number, std::vector<PrimePower> powers)
    {
        n.push_back(number);
        factors.push_back(std::move(powers));
    }
};

// ProvePrimes on every path this processor runs gives ProvePrime's verdict for every
// number, and a decided verdict agrees with the strong tests; returns ProvePrime's.
std::vector<Primality> ExpectSameVerdictsOnEveryPath(const ProofBatch& batch)
{
    std::vector<ProofRequest> requests;
    std::vector<Primality> one;
    for (std::size_t i = 0; i < batch.n.size(); ++i) {
        requests.push_back({batch.n[i], batch.factors[i]});
        one.push_back(ProvePrime(batch.n[i], batch.factors[i]));
        if (one.back() != Primality::Undecided) {
            EXPECT_EQ(one.back() == Primality::Prime, IsPrime128(batch.n[i])) << "number " << i;
        }
    }
    for (const VectorPath path : test::RunnableVectorPaths()) {
        std::vector<Primality> side(requests.size(), Primality::Undecided);
        ProvePrimes(requests, side, path);
        for (std::size_t i = 0; i < side.size(); ++i) {
            EXPECT_EQ(side[i], one[i]) << "number " << i << " on the " << VectorPathName(path) << " path";
        }
    }
    return one;
}

// Values near k = 10^13 (about 2^87) of three polynomials whose f(k) - 1 splits, with
// the factors the sieve gives: k^2 + 1 (n - 1 = k^2, F all of it), 2k^2 + 1 (2 k^2),
// k^2 + k + 1 (k (k + 1), k's factors only: F often between the cube and the square
// root). Numbers with a factor below 100 are left out, as the sieve leaves them out.
TEST(ProvePrimes, SameVerdictsOnEveryPathNearTenTo26)
{
    std::mt19937_64 random(41);
    ProofBatch batch;
    for (int i = 0; i < 9000; ++i) {
        const std::uint64_t k = 9'000'000'000'000 + random() % 1'000'000'000'000;
        const UInt128 kk = static_cast<UInt128>(k) * k;
        const int form = i % 3;
        const UInt128 n = form == 0 ? kk + 1 : form == 1 ? 2 * kk + 1 : kk + k + 1;
        if (HasFactorBelow100(n)) {
            continue;
        }
        std::vector<PrimePower> factors = FactorsOfSquare(k);
        if (form == 1) {
            MultiplyFactors(factors, 2);
        } else if (form == 2) {
            factors = Factorise(k);
        }
        batch.Add(n, factors);
    }
    const std::vector<Primality> verdicts = ExpectSameVerdictsOnEveryPath(batch);
    EXPECT_GT(std::count(verdicts.begin(), verdicts.end(), Primality::Prime), 200);
    EXPECT_GT(std::count(verdicts.begin(), verdicts.end(), Primality::Composite), 1500);
}

// c 2^e + 1 and c 3^e + 1 for odd c below 200 (primes and composites, n - 1 fully
// factored) next to the limbs' edges (2^52, 2^64, 2^78) and to the lanes' limit of
// 2^100, on both sides of it; with powers of 3 the first base is often a cube, which
// leaves q = 3 to the later bases. Then base-2 Fermat pseudoprimes whose n - 1 is all
// powers of 2 (2^32 + 1, 2^64 + 1) and Chernick's Carmichael numbers (6m + 1)(12m +
// 1)(18m + 1) near 2^60 and 2^90, n - 1 = 36m (36m^2 + 11m + 1) fully factored.
TEST(ProvePrimes, SameVerdictsOnHardCases)
{
    ProofBatch batch;
    for (const int e : {51, 63, 77, 92, 99}) {
        for (std::uint64_t c = 1; c < 200; c += 2) {
            std::vector<PrimePower> factors = c > 1 ? Factorise(c) : std::vector<PrimePower>{};
            factors.push_back({2, e});
            const UInt128 n = (static_cast<UInt128>(c) << e) + 1;
            if (!HasFactorBelow100(n) && n >> 104 == 0) {
                batch.Add(n, factors);
            }
        }
    }
    for (const int e : {33, 40, 49, 62}) {
        for (std::uint64_t c = 2; c < 200; c += 2) {
            UInt128 power = 1;
            for (int i = 0; i < e; ++i) {
                power *= 3;
            }
            std::vector<PrimePower> factors = Factorise(c);
            factors.push_back({3, e});
            const UInt128 n = c * power + 1;
            if (!HasFactorBelow100(n)) {
                batch.Add(n, factors);
            }
        }
    }
    const std::size_t first = batch.n.size();
    batch.Add((UInt128{1} << 32) + 1, {{2, 32}});
    batch.Add((UInt128{1} << 64) + 1, {{2, 64}});
    for (const std::uint64_t start : {std::uint64_t{1} << 16, std::uint64_t{1} << 26}) {
        int found = 0;
        for (std::uint64_t m = start; found < 3; ++m) {
            if (IsPrime64(6 * m + 1) && IsPrime64(12 * m + 1) && IsPrime64(18 * m + 1)) {
                std::vector<PrimePower> factors = Factorise(36 * m);
                MultiplyFactors(factors, 36 * m * m + 11 * m + 1);
                batch.Add(static_cast<UInt128>(6 * m + 1) * (12 * m + 1) * (18 * m + 1), factors);
                ++found;
            }
        }
    }
    const std::vector<Primality> verdicts = ExpectSameVerdictsOnEveryPath(batch);
    for (std::size_t i = first; i < verdicts.size(); ++i) {
        EXPECT_NE(verdicts[i], Primality::Prime) << "pseudoprime " << i - first;
    }
    EXPECT_GT(std::count(verdicts.begin(), verdicts.begin() + static_cast<std::ptrdiff_t>(first), Primality::Prime), 20);
}

struct SplitCase {
    Quadratic f;
    bool splits;
};

// f(k) - 1 = content * factored(k) * other(k) at every k tried, factored the one with
// the larger alpha; none where f(k) - 1 has no rational roots.
TEST(SplitOfValueMinusOne, SplitsWhereTheDiscriminantIsASquare)
{
    const std::vector<SplitCase> cases{
        {{1, 0, 1}, true},    // k^2
        {{2, 0, -1}, true},   // 2 (k - 1)(k + 1)
        {{4, -2, 1}, true},   // 2k (2k - 1)
        {{4, 0, 1}, true},    // 4 k^2
        {{6, 5, 2}, true},    // (2k + 1)(3k + 1)
        {{-3, 10, -6}, true}, // -(3k - 7)(k - 1)
        {{1, 1, 41}, false},  // k^2 + k + 40
        {{4, 2, 1}, true},    // 2k (2k + 1)
        {{4, 4, 3}, false},   // 4k^2 + 4k + 2
        {{0, 3, 1}, false},   // linear
    };
    for (const SplitCase& c : cases) {
        const auto split = SplitOfValueMinusOne(c.f);
        ASSERT_EQ(split.has_value(), c.splits) << FormatPolynomial(c.f);
        if (!split) {
            continue;
        }
        EXPECT_GE(split->factored.alpha, split->other.alpha);
        EXPECT_GT(split->other.alpha, 0);
        for (const std::int64_t k : {0, 1, 2, 17, 1'000'000'007}) {
            const Int128 value = (static_cast<Int128>(c.f.a) * k + c.f.b) * k + c.f.c;
            EXPECT_TRUE(value - 1 == split->content * split->factored.At(k) * split->other.At(k))
                << FormatPolynomial(c.f) << " at k = " << k;
        }
    }
}

} // namespace
} // namespace varnik
