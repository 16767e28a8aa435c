// varnik-bench: views of the square spiral far out, at 3840 x 2160 and spacing 2
// (about half a million numbers): the prime flags of the view's grid points alone
// and the whole picture, on one thread, centred near 10^6, 10^12, 10^15 and 10^18;
// the same picture around 1 drawn by the redraw, for the ratio; factorising the
// hardest 64-bit numbers, products of two 32-bit primes; and Ω's classes of runs
// near 10^18, short and long, and its drag step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "factors.h"
#include "omegaset.h"
#include "primality.h"
#include "primeruns.h"
#include "scene.h"
#include "scenepainter.h"
#include "squareview.h"

namespace {

constexpr int Width = 3840;
constexpr int Height = 2160;

void BM_ViewPicture(benchmark::State& state, std::uint64_t centre)
{
    const varnik::SquareView view = varnik::ViewCentredOn(2, 1, centre, Width, Height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(varnik::DrawSquareView(view).Pixels().data());
    }
}

// The flags alone: every column of the view a run of consecutive numbers (the view
// lies on the right-hand sides of the rings), as the drawing finds them.
void BM_ViewPrimeFlags(benchmark::State& state, std::uint64_t centre)
{
    const varnik::SquareView view = varnik::ViewCentredOn(2, 1, centre, Width, Height);
    const varnik::GridRange range = varnik::ViewGridRange(view, 0, Height);
    std::vector<std::uint8_t> flags;
    for (auto _ : state) {
        for (std::int64_t x = range.firstX; x <= range.lastX; ++x) {
            const std::uint64_t low = varnik::ViewNumberAt(view, {x, range.lastY});
            varnik::PrimeFlagsOfRun(low, static_cast<std::size_t>(range.lastY - range.firstY + 1), flags);
            benchmark::DoNotOptimize(flags.data());
        }
    }
}

// One step of a drag, 5 pixels across and 3 down, back and forth, on any layout
// through the window's painter: a new scene each step, the pixels kept moved, the
// strips drawn by the scene.
void BM_SceneDragStep(benchmark::State& state, varnik::LayoutId layout, std::uint64_t centre,
    varnik::NumberSetId numbers = varnik::NumberSetId::Primes)
{
    varnik::View view;
    view.layout = layout;
    view.numbers = {numbers};
    if (varnik::InfoOf(layout).lattice) {
        view.Laenge.reset();
    }
    view.Width = Width;
    view.Height = Height;
    view = varnik::CentredOn(view, centre);
    varnik::ScenePainter painter;
    painter.Draw(view);
    int sign = 1;
    for (auto _ : state) {
        view.CenterX += 5 * sign;
        view.CenterY += 3 * sign;
        sign = -sign;
        benchmark::DoNotOptimize(painter.Draw(view).Pixels().data());
    }
}

// Ω's classes of a run of range(0) numbers near 10^18, another run each time: a
// drag step's strips cut the rings' sides into short runs.
void BM_OmegaRun(benchmark::State& state)
{
    const varnik::OmegaSet omega;
    const auto count = static_cast<std::size_t>(state.range(0));
    std::uint64_t first = 999'999'999'999'000'000ULL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(omega.ClassesOfRun(first, count).data());
        first += 7919;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void BM_RedrawAroundOne(benchmark::State& state)
{
    varnik::View view;
    view.Laenge = 3850;
    view.Width = Width;
    view.Height = Height;
    for (auto _ : state) {
        benchmark::DoNotOptimize(varnik::Scene(view).Draw().Pixels().data());
    }
}

void BM_FactoriseSemiprime(benchmark::State& state)
{
    // The largest 32-bit primes: rho's slowest kind of input.
    const std::uint64_t semiprimes[] = {4'294'967'291ULL * 4'294'967'279ULL, 4'294'967'231ULL * 4'294'967'197ULL,
        4'294'967'189ULL * 4'294'967'161ULL};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(varnik::Factorise(semiprimes[i++ % 3]));
    }
}

void BM_IsPrime64(benchmark::State& state)
{
    std::uint64_t n = 1'000'000'000'000'000'000ULL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(varnik::IsPrime64(n++));
    }
}

} // namespace

// Centred on the middle of the right-hand side of a ring, so that the view lies on ring sides.
BENCHMARK_CAPTURE(BM_ViewPrimeFlags, near_1e6, 999'501)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewPrimeFlags, near_1e12, 999'999'500'001ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewPrimeFlags, near_1e15, 999'999'946'134'789ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewPrimeFlags, near_1e18, 999'999'999'500'000'001ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewPicture, near_1e6, 999'501)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewPicture, near_1e12, 999'999'500'001ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewPicture, near_1e15, 999'999'946'134'789ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewPicture, near_1e18, 999'999'999'500'000'001ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, square_near_1e6, varnik::LayoutId::Square, 999'501)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, square_near_1e18, varnik::LayoutId::Square, 999'999'999'500'000'001ULL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, hex_near_1e18, varnik::LayoutId::Hexagonal, 999'999'999'500'000'001ULL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, archimedean_1000, varnik::LayoutId::Archimedean, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, sacks_1000, varnik::LayoutId::Sacks, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, vogel_1000, varnik::LayoutId::Vogel, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, omega_square_near_1e18, varnik::LayoutId::Square, 999'999'999'999'999'000ULL,
    varnik::NumberSetId::Omega)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDragStep, omega_hex_near_1e18, varnik::LayoutId::Hexagonal, 999'999'999'999'999'000ULL,
    varnik::NumberSetId::Omega)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OmegaRun)->Arg(1)->Arg(3)->Arg(17)->Arg(64)->Arg(127)->Arg(128)->Arg(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawAroundOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactoriseSemiprime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsPrime64)->Unit(benchmark::kNanosecond);
