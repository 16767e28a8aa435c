// varnik-bench: modular powers of about 86 bits (the proofs' powers near k = 10^13,
// values k^2 + 1 near 10^26) per power, on each vector path and one at a time in
// 128-bit Montgomery arithmetic as the scalar proof does them; Lucas chains of the same
// lengths per chain.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "montgomery.h"
#include "montgomerylanes.h"

namespace {

constexpr int Count = 4096;

struct Batch {
    std::vector<varnik::LaneModulus> moduli;
    std::vector<varnik::LanePower> powers;
};

// Odd moduli of 86 bits, random bases, exponents of 60 to 86 bits.
Batch MakeBatch()
{
    std::mt19937_64 random(13);
    Batch batch;
    batch.moduli.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        const varnik::UInt128 n = ((static_cast<varnik::UInt128>(random()) << 64 | random()) >> 42)
            | (varnik::UInt128{1} << 85) | 1;
        batch.moduli.emplace_back(n);
        const varnik::UInt128 exponent = (static_cast<varnik::UInt128>(random()) << 64 | random())
            >> (42 + random() % 27);
        batch.powers.push_back({&batch.moduli.back(), batch.moduli.back().From(2 + random() % 80), exponent, 0});
    }
    return batch;
}

void PerPower(benchmark::State& state)
{
    state.counters["ns/power"] = benchmark::Counter(static_cast<double>(Count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PowersInLanes(benchmark::State& state, varnik::VectorPath path)
{
    if (varnik::BestVectorPath() < path) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    Batch batch = MakeBatch();
    for (auto _ : state) {
        varnik::PowersInLanes(batch.powers, path);
        benchmark::DoNotOptimize(batch.powers.data());
    }
    PerPower(state);
}
BENCHMARK_CAPTURE(BM_PowersInLanes, Ifma, varnik::VectorPath::Ifma);
BENCHMARK_CAPTURE(BM_PowersInLanes, Avx2, varnik::VectorPath::Avx2);
BENCHMARK_CAPTURE(BM_PowersInLanes, Scalar52BitLimbs, varnik::VectorPath::Scalar);

// Lucas chains of the same lengths, as a proof from n + 1 would climb them: V_e and V_e+1.
void BM_LucasInLanes(benchmark::State& state, varnik::VectorPath path)
{
    if (varnik::BestVectorPath() < path) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    const Batch batch = MakeBatch();
    std::vector<varnik::LaneLucas> chains;
    for (const varnik::LanePower& power : batch.powers) {
        chains.push_back({power.modulus, power.base, power.exponent, 0, 0});
    }
    for (auto _ : state) {
        varnik::LucasInLanes(chains, path);
        benchmark::DoNotOptimize(chains.data());
    }
    PerPower(state);
}
BENCHMARK_CAPTURE(BM_LucasInLanes, Ifma, varnik::VectorPath::Ifma);
BENCHMARK_CAPTURE(BM_LucasInLanes, Avx2, varnik::VectorPath::Avx2);
BENCHMARK_CAPTURE(BM_LucasInLanes, Scalar52BitLimbs, varnik::VectorPath::Scalar);

// The same powers as the scalar proof computes them (Montgomery128, 64-bit words).
void BM_Montgomery128Powers(benchmark::State& state)
{
    const Batch batch = MakeBatch();
    for (auto _ : state) {
        for (const varnik::LanePower& power : batch.powers) {
            const varnik::Montgomery128 m(power.modulus->n);
            benchmark::DoNotOptimize(m.Power(power.base, power.exponent));
        }
    }
    PerPower(state);
}
BENCHMARK(BM_Montgomery128Powers);

} // namespace
