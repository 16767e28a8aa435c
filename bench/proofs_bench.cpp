// varnik-bench: the proofs of a million survivors each of k^2 + 1, 2k^2 + 1 and k^2 + k + 1
// near k = 10^13 (values about 2^87, no prime factor below 2^10), n - 1 factored as the
// sieve factors it: ProvePrimes on each vector path and ProvePrime one by one, the time
// per survivor and the verdicts compared (mismatches must be 0). The survivors and their
// factors (Pollard's rho on k) take some seconds to make, once per polynomial.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "factors.h"
#include "pocklington.h"
#include "sievingprimes.h"

namespace {

using varnik::UInt128;

constexpr std::int64_t Survivors = 1'000'000;
constexpr std::int64_t FirstK = 10'000'000'000'000 - 100'000'000;

enum class Form { KSquaredPlusOne, TwoKSquaredPlusOne, KSquaredPlusKPlusOne };

struct SurvivorBatch {
    std::vector<UInt128> n;
    std::vector<std::vector<varnik::PrimePower>> factors;
    std::vector<varnik::ProofRequest> requests;
    std::vector<varnik::Primality> oneByOne;
};

UInt128 ValueOf(Form form, std::uint64_t k)
{
    const UInt128 kk = static_cast<UInt128>(k) * k;
    return form == Form::KSquaredPlusOne ? kk + 1 : form == Form::TwoKSquaredPlusOne ? 2 * kk + 1 : kk + k + 1;
}

bool HasFactorBelow(UInt128 n, const std::vector<std::uint32_t>& primes)
{
    const auto high = static_cast<std::uint64_t>(n >> 64);
    const auto low = static_cast<std::uint64_t>(n);
    for (const std::uint32_t p : primes) {
        const std::uint64_t twoTo64 = (~std::uint64_t{0} % p + 1) % p;
        if (((high % p) * twoTo64 + low % p) % p == 0) {
            return true;
        }
    }
    return false;
}

// The prime powers of n - 1 the sieve knows: k^2, 2 k^2, or k's alone for k (k + 1).
std::vector<varnik::PrimePower> FactorsOf(Form form, std::uint64_t k)
{
    std::vector<varnik::PrimePower> factors = varnik::Factorise(k);
    if (form != Form::KSquaredPlusKPlusOne) {
        for (varnik::PrimePower& power : factors) {
            power.exponent *= 2;
        }
    }
    if (form == Form::TwoKSquaredPlusOne) {
        const auto two = std::find_if(factors.begin(), factors.end(), [](const auto& p) { return p.prime == 2; });
        if (two != factors.end()) {
            ++two->exponent;
        } else {
            factors.insert(factors.begin(), {2, 1});
        }
    }
    return factors;
}

const SurvivorBatch& BatchOf(Form form)
{
    static std::map<Form, SurvivorBatch> batches;
    SurvivorBatch& batch = batches[form];
    if (!batch.n.empty()) {
        return batch;
    }
    const std::vector<std::uint32_t> primes = varnik::PrimesUpTo(1 << 10);
    for (std::uint64_t k = FirstK; static_cast<std::int64_t>(batch.n.size()) < Survivors; ++k) {
        const UInt128 n = ValueOf(form, k);
        if (!HasFactorBelow(n, primes)) {
            batch.n.push_back(n);
            batch.factors.push_back(FactorsOf(form, k));
        }
    }
    for (std::size_t i = 0; i < batch.n.size(); ++i) {
        batch.requests.push_back({batch.n[i], batch.factors[i]});
        batch.oneByOne.push_back(varnik::ProvePrime(batch.n[i], batch.factors[i]));
    }
    return batch;
}

void BM_ProveSurvivors(benchmark::State& state, Form form, varnik::VectorPath path)
{
    if (varnik::BestVectorPath() < path) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    const SurvivorBatch& batch = BatchOf(form);
    std::vector<varnik::Primality> verdicts(batch.requests.size());
    for (auto _ : state) {
        varnik::ProvePrimes(batch.requests, verdicts, path);
        benchmark::DoNotOptimize(verdicts.data());
    }
    std::int64_t mismatches = 0;
    std::int64_t primes = 0;
    std::int64_t undecided = 0;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        mismatches += verdicts[i] != batch.oneByOne[i] ? 1 : 0;
        primes += verdicts[i] == varnik::Primality::Prime ? 1 : 0;
        undecided += verdicts[i] == varnik::Primality::Undecided ? 1 : 0;
    }
    state.counters["ns/survivor"] = benchmark::Counter(static_cast<double>(Survivors) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["mismatches"] = static_cast<double>(mismatches);
    state.counters["primes"] = static_cast<double>(primes);
    state.counters["undecided"] = static_cast<double>(undecided);
}

#define VARNIK_PROOF_BENCHMARKS(form)                                                                           \
    BENCHMARK_CAPTURE(BM_ProveSurvivors, form##_Ifma, Form::form, varnik::VectorPath::Ifma)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_ProveSurvivors, form##_Avx2, Form::form, varnik::VectorPath::Avx2)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_ProveSurvivors, form##_Scalar, Form::form, varnik::VectorPath::Scalar)->Unit(benchmark::kMillisecond)

VARNIK_PROOF_BENCHMARKS(KSquaredPlusOne);
VARNIK_PROOF_BENCHMARKS(TwoKSquaredPlusOne);
VARNIK_PROOF_BENCHMARKS(KSquaredPlusKPlusOne);

} // namespace
