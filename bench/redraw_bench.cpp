// varnik-bench: the time of one whole redraw, from the two texts to the finished buffer.
#include <benchmark/benchmark.h>

#include <string>

#include "redraw.h"

namespace {

void BM_Redraw(benchmark::State& state, bool archimedean, std::string spacing, std::string length, int width, int height)
{
    varnik::SpiralValues values;
    for (auto _ : state) {
        varnik::TBitmap picture = varnik::Redraw(values, spacing, length, archimedean, width, height);
        benchmark::DoNotOptimize(picture.Pixels().data());
    }
}

void RegisterRedraws()
{
    for (const bool archimedean : {false, true}) {
        for (const char* spacing : {"2", "20"}) {
            for (const char* length : {"100", "360", "2500"}) {
                for (const auto& [width, height] : {std::pair{684, 643}, std::pair{3840, 2160}}) {
                    const std::string name = std::string("redraw/") + (archimedean ? "archimedean" : "square") + "/" + spacing
                                              + "/" + length + "/" + std::to_string(width) + "x" + std::to_string(height);
                    benchmark::RegisterBenchmark(name.c_str(), BM_Redraw, archimedean, spacing, length, width, height)
                        ->Unit(benchmark::kMillisecond);
                }
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterRedraws();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
