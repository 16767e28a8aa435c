// varnik-bench: the time of one whole redraw, from the two texts to the finished
// buffer (the view read from the fields, its scene drawn on one core), for the
// cases that matter; the window's way to it (its painter, in bands on the cores
// when big); beside it, for comparison in the same run,
// the prime table alone, a white frame alone, and for the slowest cases the
// straightforward drawing (the counter "plain_ratio": its time over the fast one's);
// and the slowest redraws again with a marking.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "plaindrawing.h"
#include "primetable.h"
#include "scene.h"
#include "scenepainter.h"
#include "spirallimits.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    varnik::Layout layout; // the check box's bool, or any layout
    std::string spacing;
    std::string length;
    int width;
    int height;
    std::optional<varnik::Marking> marking = std::nullopt;
    varnik::Numbers numbers = {};
};

// Seconds per plain redraw, over at least a second or three runs.
double PlainSeconds(const Case& c)
{
    int runs = 0;
    const Clock::time_point start = Clock::now();
    Clock::duration spent{};
    while (runs < 3 || spent < std::chrono::seconds(1)) {
        varnik::reference::PlainValues values;
        varnik::TBitmap picture = varnik::reference::PlainRedraw(
            values, c.spacing, c.length, c.layout == varnik::LayoutId::Archimedean, c.width, c.height);
        benchmark::DoNotOptimize(picture.Pixels().data());
        ++runs;
        spent = Clock::now() - start;
    }
    return std::chrono::duration<double>(spent).count() / runs;
}

// The view of the case, its fields read as the redraw reads them.
varnik::View FieldsView(const Case& c)
{
    varnik::View view;
    view.layout = c.layout;
    view.numbers = c.numbers;
    view.marking = c.marking;
    varnik::ReadFields(view, c.spacing, c.length);
    return varnik::WithSize(view, c.width, c.height);
}

void BM_Redraw(benchmark::State& state, const Case& c, bool compareWithPlain)
{
    Clock::duration spent{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        varnik::TBitmap picture = varnik::Scene(FieldsView(c)).Draw();
        benchmark::DoNotOptimize(picture.Pixels().data());
        spent += Clock::now() - start;
    }
    if (compareWithPlain) {
        const double fast = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
        state.counters["plain_ratio"] = PlainSeconds(c) / fast;
    }
}

// The window's way to the same picture: the fields read, then the view's scene
// drawn by a fresh painter (in bands on the cores when big).
void BM_WindowPicture(benchmark::State& state, const Case& c)
{
    for (auto _ : state) {
        varnik::ScenePainter painter;
        benchmark::DoNotOptimize(painter.Draw(FieldsView(c)).Pixels().data());
    }
}

void BM_PrimeTable(benchmark::State& state, std::int32_t MaxNumber)
{
    for (auto _ : state) {
        varnik::TPrimeTable IsPrime;
        varnik::FillPrimeTable(IsPrime, MaxNumber);
        benchmark::DoNotOptimize(IsPrime.data());
    }
}

void BM_WhiteFrame(benchmark::State& state, int width, int height)
{
    for (auto _ : state) {
        varnik::TBitmap frame;
        frame.SetWidth(width);
        frame.SetHeight(height);
        benchmark::DoNotOptimize(frame.Pixels().data());
    }
}

std::string SizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

void RegisterAll()
{
    const std::pair<int, int> sizes[] = {{684, 643}, {3840, 2160}};
    for (const bool archimedean : {false, true}) {
        for (const char* spacing : {"2", "20"}) {
            for (const char* length : {"100", "360", "2500"}) {
                for (const auto& [width, height] : sizes) {
                    const Case c{archimedean, spacing, length, width, height};
                    // The slowest cases: the largest table, where the plain drawing walks it all.
                    const bool slowest = std::string(spacing) == "2" && std::string(length) == "2500";
                    const std::string name = std::string("redraw/") + (archimedean ? "archimedean" : "square") + "/"
                        + spacing + "/" + length + "/" + SizeName(width, height);
                    benchmark::RegisterBenchmark(name.c_str(), BM_Redraw, c, slowest)->Unit(benchmark::kMillisecond);
                    benchmark::RegisterBenchmark(("window/" + name.substr(name.find('/') + 1)).c_str(),
                        BM_WindowPicture, c)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                }
            }
        }
    }
    // A marking beside the same redraw without one: a grid diagonal and Euler's polynomial.
    const std::pair<const char*, varnik::Marking> markings[] = {
        {"marked-line", varnik::Marking::Line(41, varnik::LineDirection::Rising)},
        {"marked-polynomial", varnik::Marking::Polynomial({1, 1, 41})},
    };
    for (const bool archimedean : {false, true}) {
        for (const auto& [width, height] : sizes) {
            for (const auto& [label, marking] : markings) {
                const Case c{archimedean, "2", "2500", width, height, marking};
                const std::string name = std::string("redraw/") + (archimedean ? "archimedean" : "square") + "/2/2500/"
                    + SizeName(width, height) + "/" + label;
                benchmark::RegisterBenchmark(name.c_str(), BM_Redraw, c, false)->Unit(benchmark::kMillisecond);
            }
        }
    }
    // The layouts beyond the check box's two, beside the Archimedean spiral above,
    // and the square spiral with the other sets of numbers.
    for (const varnik::LayoutId layout :
        {varnik::LayoutId::Sacks, varnik::LayoutId::Hexagonal, varnik::LayoutId::Vogel}) {
        for (const char* length : {"360", "2500"}) {
            for (const auto& [width, height] : sizes) {
                const Case c{layout, "2", length, width, height};
                const std::string name = std::string("redraw/") + std::string(varnik::InfoOf(layout).name) + "/2/"
                    + length + "/" + SizeName(width, height);
                benchmark::RegisterBenchmark(name.c_str(), BM_Redraw, c, false)->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("window/" + name.substr(name.find('/') + 1)).c_str(), BM_WindowPicture, c)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
    for (const varnik::NumberSetId set :
        {varnik::NumberSetId::Twins, varnik::NumberSetId::Random, varnik::NumberSetId::Omega}) {
        for (const auto& [width, height] : sizes) {
            const Case c{varnik::LayoutId::Square, "2", "2500", width, height, std::nullopt, varnik::Numbers{set}};
            const std::string name = std::string("redraw/square/2/2500/") + SizeName(width, height) + "/"
                + std::string(varnik::InfoOf(set).name);
            benchmark::RegisterBenchmark(name.c_str(), BM_Redraw, c, false)->Unit(benchmark::kMillisecond);
        }
    }
    const std::int32_t largest = varnik::CalcMaxNumber(2, 2500);
    benchmark::RegisterBenchmark(("primetable/" + std::to_string(largest)).c_str(), BM_PrimeTable, largest)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [width, height] : sizes) {
        benchmark::RegisterBenchmark(("whiteframe/" + SizeName(width, height)).c_str(), BM_WhiteFrame, width, height)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
