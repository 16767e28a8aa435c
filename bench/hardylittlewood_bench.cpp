// varnik-bench: the Hardy–Littlewood constant to 6 digits (the L-series and the
// product over the primes below 2^22) against the plain Euler product over the same
// primes, which is still wrong in the 5th digit; and the count of --count-k for a
// piece of k^2 + k + 41 near 10^18, per value. The whole --count-k 0..10^9 takes
// minutes: time it with the real program (see the figures in the commit message).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "hardylittlewood.h"
#include "primality.h"
#include "primetable.h"

namespace {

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

// One piece of --count-k: 2^16 values of k^2 + k + 41 from k = 10^9 - 2^16 on.
void BM_CountPiece(benchmark::State& state)
{
    const varnik::Quadratic f{1, 1, 41};
    const std::int64_t first = 1'000'000'000 - (1 << 16);
    for (auto _ : state) {
        std::uint64_t primes = 0;
        for (std::int64_t k = first; k < first + (1 << 16); ++k) {
            primes += varnik::IsPrime64(static_cast<std::uint64_t>(varnik::Evaluate(f, k))) ? 1 : 0;
        }
        benchmark::DoNotOptimize(primes);
        benchmark::DoNotOptimize(varnik::InverseLogSum(f, first, first + (1 << 16) - 1));
    }
    state.SetItemsProcessed(state.iterations() * (1 << 16));
}

BENCHMARK_CAPTURE(BM_HardyLittlewoodConstant, euler, varnik::Quadratic{1, 1, 41})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardyLittlewoodConstant, square_plus_one, varnik::Quadratic{1, 0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardyLittlewoodConstant, large_field, varnik::Quadratic{4, 3, 100'000'000'019})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainEulerProduct, square_plus_one, varnik::Quadratic{1, 0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountPiece)->Unit(benchmark::kMillisecond);

} // namespace
