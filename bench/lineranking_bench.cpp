// varnik-bench: the ranking of a view's lines (RankLines) at 1920 x 1080 and spacing
// 2, about 130 000 numbers and 4 000 half-lines: on the square spiral from 41
// around its centre, and around 10^6, 10^12 and 10^18; on the hexagonal spiral
// around 10^18. Beside them, for the ratio, the same view's picture drawn
// (Scene::Draw), whose primes are found the same way.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "lineranking.h"
#include "scene.h"

namespace {

varnik::View RankedView(varnik::LayoutId layout, std::uint64_t start, std::uint64_t centre)
{
    varnik::View view;
    view.layout = layout;
    view.Start = start;
    view.Laenge = std::nullopt;
    view.Width = 1920;
    view.Height = 1080;
    return centre > start ? varnik::CentredOn(view, centre) : view;
}

void BM_RankLines(benchmark::State& state, varnik::LayoutId layout, std::uint64_t start, std::uint64_t centre)
{
    const varnik::View view = RankedView(layout, start, centre);
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = varnik::RankLines(view, varnik::LineSort::Primes).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["half-lines"] = static_cast<double>(rows);
}

void BM_RankedViewPicture(benchmark::State& state, varnik::LayoutId layout, std::uint64_t start, std::uint64_t centre)
{
    const varnik::View view = RankedView(layout, start, centre);
    for (auto _ : state) {
        const varnik::Scene scene(view);
        benchmark::DoNotOptimize(scene.Draw().Pixels().data());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_RankLines, SquareFrom41, varnik::LayoutId::Square, 41, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankLines, SquareNear1e6, varnik::LayoutId::Square, 1, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankLines, SquareNear1e12, varnik::LayoutId::Square, 1, 1'000'000'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankLines, SquareNear1e18, varnik::LayoutId::Square, 1, 1'000'000'000'000'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankLines, HexNear1e18, varnik::LayoutId::Hexagonal, 1, 1'000'000'000'000'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankedViewPicture, SquareFrom41, varnik::LayoutId::Square, 41, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankedViewPicture, SquareNear1e18, varnik::LayoutId::Square, 1, 1'000'000'000'000'000'000)
    ->Unit(benchmark::kMillisecond);
