// varnik-bench: the Hardy–Littlewood constant to 6 digits (the L-series and the
// product over the primes below 2^22) against the plain Euler product over the same
// primes, which is still wrong in the 5th digit; and --count-k's job on values of
// k^2 + k + 41 near 10^18 against a plain loop testing every value.
// The whole  varnik-render --mark 'k^2+k+41' --count-k 0..1000000000 --threads 2  took
// 919 s of CPU (41 min on a machine shared with other builds; some 8 min on two free
// cores) and printed primes=168806741 values=1000000001 expected=168807921.2
// C=6.63955: the count OEIS A319906 gives for the values below 10^18, and within 2 of
// the 168807923 that A331877 predicts by the integral.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "hardylittlewood.h"
#include "primality.h"
#include "primecount.h"
#include "primetable.h"
#include "progress.h"

namespace {

constexpr std::int64_t Terms = 1 << 20; // the constant and the roots, found once a count, weigh little

void BM_HardyLittlewoodConstant(benchmark::State& state, varnik::Quadratic f)
{
    varnik::HardyLittlewoodConstant(f); // the primes are sieved once per process
    for (auto _ : state) {
        benchmark::DoNotOptimize(varnik::HardyLittlewoodConstant(f).C);
    }
}

// The straightforward product, prod (1 - omega(p)/p) / (1 - 1/p) over p < 2^22.
void BM_PlainEulerProduct(benchmark::State& state, varnik::Quadratic f)
{
    varnik::TPrimeTable IsPrime;
    varnik::FillPrimeTable(IsPrime, 1 << 22);
    for (auto _ : state) {
        double product = 1;
        for (std::uint64_t p = 2; p <= (1U << 22); ++p) {
            if (IsPrime[p] != 0) {
                const double P = static_cast<double>(p);
                product *= (1 - static_cast<double>(varnik::RootCount(f, p)) / P) / (1 - 1 / P);
            }
        }
        benchmark::DoNotOptimize(product);
        state.counters["C"] = product;
    }
}

// 2^20 values of k^2 + k + 41 from k = 10^9 - 2^20 on, near 10^18: each tested by
// IsPrime64 (the straightforward way) ...
void BM_CountPiecePlain(benchmark::State& state)
{
    const varnik::Quadratic f{1, 1, 41};
    const std::int64_t first = 1'000'000'000 - Terms;
    for (auto _ : state) {
        std::uint64_t primes = 0;
        for (std::int64_t k = first; k < first + Terms; ++k) {
            primes += varnik::IsPrime64(static_cast<std::uint64_t>(varnik::Evaluate(f, k))) ? 1 : 0;
        }
        benchmark::DoNotOptimize(primes);
        benchmark::DoNotOptimize(varnik::InverseLogSum(f, first, first + Terms - 1));
    }
    state.SetItemsProcessed(state.iterations() * Terms);
}

BENCHMARK_CAPTURE(BM_HardyLittlewoodConstant, euler, varnik::Quadratic{1, 1, 41})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardyLittlewoodConstant, square_plus_one, varnik::Quadratic{1, 0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardyLittlewoodConstant, large_field, varnik::Quadratic{4, 3, 100'000'000'019})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainEulerProduct, square_plus_one, varnik::Quadratic{1, 0, 1})->Unit(benchmark::kMillisecond);
// ... and by --count-k's job on one thread, the polynomial sieve: on so short a range
// far out it sieves by the primes up to 16 times the terms and tests the survivors, so
// this compares the sieve at its least favourable with the plain loop; the whole range
// from k = 0, where no value needs a test, is bench/count_bench.sh's.
void BM_CountJob(benchmark::State& state)
{
    const varnik::Quadratic f{1, 1, 41};
    const std::int64_t first = 1'000'000'000 - Terms;
    varnik::Progress progress(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(varnik::CountPolynomialPrimes(f, {first, first + Terms - 1}, 1, progress));
    }
    state.SetItemsProcessed(state.iterations() * Terms);
}

BENCHMARK(BM_CountPiecePlain)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();
BENCHMARK(BM_CountJob)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime(); // its worker thread too

} // namespace
