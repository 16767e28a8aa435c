// varnik-bench: where a poster's time goes, phase by phase, for the 100000 x
// 100000 poster at spacing 2, length 50000: the compact prime table, the
// Archimedean chains, drawing one band through the centre, and compressing it.
// Multiply the band figures by the bands (1205 of 83 rows) for the whole poster;
// bench/poster_bench.sh measures whole runs.
#include <benchmark/benchmark.h>

#include "archimedeanbands.h"
#include "bandedpicture.h"
#include "pngwriter.h"
#include "primebits.h"
#include "spirallimits.h"

namespace {

constexpr int Side = 100000;

void BM_PrimeBits(benchmark::State& state, std::int64_t maxNumber, int threads)
{
    for (auto _ : state) {
        const varnik::TPrimeBits bits(maxNumber, threads);
        benchmark::DoNotOptimize(bits.Bytes());
    }
}

void BM_Chains(benchmark::State& state)
{
    for (auto _ : state) {
        const varnik::ArchimedeanChains chains
            = varnik::WalkArchimedeanChains(2, varnik::CalcMaxNumber(2, 50000), Side, Side);
        benchmark::DoNotOptimize(chains.CurveAngles.data());
    }
}

// compress: nullptr draws the band, a compression compresses it.
void BM_CentreBand(benchmark::State& state, bool archimedean, const varnik::Compression* compress)
{
    varnik::View view;
    view.layout = varnik::Layout(archimedean);
    view.Laenge = 50000;
    view.Width = Side;
    view.Height = Side;
    const varnik::BandedPicture picture(view, 2);
    varnik::TBitmap worker = picture.WorkerState();
    const int centreBand = picture.Bands() / 2;
    picture.Draw(centreBand, worker);
    for (auto _ : state) {
        if (compress) {
            const varnik::CompressedBand band = varnik::CompressBand(worker, *compress, false);
            benchmark::DoNotOptimize(band.deflated.data());
        } else {
            picture.Draw(centreBand, worker);
            benchmark::DoNotOptimize(worker.Pixels().data());
        }
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark(
        "poster/primebits/square-100k/1-thread", BM_PrimeBits, varnik::CalcMaxNumber(2, 50000), 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "poster/primebits/square-100k/2-threads", BM_PrimeBits, varnik::CalcMaxNumber(2, 50000), 2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("poster/chains/archimedean-100k", BM_Chains)->Unit(benchmark::kMillisecond);
    for (const bool archimedean : {false, true}) {
        const std::string spiral = archimedean ? "archimedean" : "square";
        benchmark::RegisterBenchmark(
            ("poster/draw-centre-band/" + spiral + "-100k").c_str(), BM_CentreBand, archimedean, nullptr)
            ->Unit(benchmark::kMillisecond);
        static constexpr varnik::Compression fast = varnik::Compression::Fast;
        static constexpr varnik::Compression small = varnik::Compression::Small;
        benchmark::RegisterBenchmark(
            ("poster/compress-centre-band/" + spiral + "-100k/fast").c_str(), BM_CentreBand, archimedean, &fast)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("poster/compress-centre-band/" + spiral + "-100k/small").c_str(), BM_CentreBand, archimedean, &small)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
