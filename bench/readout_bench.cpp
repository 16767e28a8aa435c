// varnik-bench: the read-out's work for one pointer position, the number at the
// pixel and its German text with the factors, at the heaviest settings, with the
// table of angles prepared after the redraw as the window does it; and
// "prepare", that preparation from an empty table, which a run of the window
// pays once for the farthest angle it shows.
#include <benchmark/benchmark.h>

#include <string>

#include "archimedeanlayout.h"
#include "latticeline.h"
#include "numbertext.h"
#include "scene.h"
#include "squareview.h"

namespace {

struct ReadoutCase {
    bool archimedean;
    int width;
    int height;
};

// Positions spread over the whole picture, the far corners included.
// The window's picture at spacing 2, length 2500.
varnik::View PictureOf(const ReadoutCase& c)
{
    varnik::View view;
    view.layout = varnik::Layout(c.archimedean);
    view.Laenge = 2500;
    return varnik::WithSize(view, c.width, c.height);
}

void BM_Readout(benchmark::State& state, ReadoutCase c)
{
    const varnik::Scene picture(PictureOf(c));
    picture.NumberAt(0, 0); // the angles prepared, as after the window's redraw
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 7919) % c.width;
        const int y = (i * 104'729) % c.height;
        ++i;
        const auto found = picture.NumberAt(i % 8 == 0 ? 0 : x, i % 8 == 0 ? 0 : y);
        if (found) {
            benchmark::DoNotOptimize(varnik::DescribeNumber(found->Number));
        }
    }
}

void BM_PrepareAngles(benchmark::State& state, ReadoutCase c)
{
    const varnik::View view = PictureOf(c);
    for (auto _ : state) {
        varnik::NumberAngles angles;
        const std::unique_ptr<varnik::PlanePath> path = varnik::PathOf(view, angles);
        dynamic_cast<varnik::ArchimedeanPath&>(*path).PrepareAngles(varnik::FarthestFrom({0, 0, c.width - 1, c.height - 1}, c.width / 2, c.height / 2));
        benchmark::DoNotOptimize(angles.Size());
    }
}

// The formula of a marked line far out, which the read-out of a marked number
// shows: both halves' polynomials and first k, on either lattice.
void BM_LineFormula(benchmark::State& state, varnik::Lattice lattice, std::int64_t through)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            varnik::DescribeLatticeLine(lattice, through, varnik::LineDirection::Rising).halves[0].from);
    }
}

// What the read-out counts of a line marked far out once for a view: its numbers
// in a 3840 x 2160 view and their primes.
void BM_ViewLineCount(benchmark::State& state, std::uint64_t centre)
{
    const varnik::SquareView view = varnik::ViewCentredOn(2, 1, centre, 3840, 2160);
    const varnik::Marking line = varnik::Marking::Line(static_cast<std::int64_t>(centre), varnik::LineDirection::Rising);
    for (auto _ : state) {
        benchmark::DoNotOptimize(varnik::CountViewMarked(view, line).primes);
    }
}

const bool registered = [] {
    for (const std::int64_t through : {std::int64_t{100'000'000'000'000'000}, std::int64_t{999'999'999'999'999'989}}) {
        for (const auto lattice : {varnik::Lattice::Square, varnik::Lattice::Hexagonal}) {
            benchmark::RegisterBenchmark((std::string("readout/line-formula/")
                                             + (lattice == varnik::Lattice::Square ? "square/" : "hex/")
                                             + std::to_string(through))
                                             .c_str(),
                BM_LineFormula, lattice, through)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("readout/line-count/3840x2160/" + std::to_string(through)).c_str(),
            BM_ViewLineCount, static_cast<std::uint64_t>(through))
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [width, height] : {std::pair{684, 643}, std::pair{3840, 2160}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        for (const bool archimedean : {false, true}) {
            benchmark::RegisterBenchmark(
                (std::string("readout/") + (archimedean ? "archimedean" : "square") + "/2/2500/" + size).c_str(),
                BM_Readout, ReadoutCase{archimedean, width, height})
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(
            ("readout/prepare/archimedean/2/2500/" + size).c_str(), BM_PrepareAngles, ReadoutCase{true, width, height})
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
