// Writing a banded picture as a PNG file, drawing and compressing on several threads.
#include "posterpng.h"

#include <mutex>
#include <vector>

#include "bandpipeline.h"
#include "pngwriter.h"

namespace varnik {

void WritePosterPng(
    const BandedPicture& picture, OutputSink& sink, int threads, Compression compression, Progress& progress)
{
    threads = picture.ThreadsWithinBudget(threads);
    PngAssembler png(picture.Width(), picture.Height(), compression);
    sink.Write(png.Header());
    // Each thread draws into a state of its own, taken from this pool.
    std::mutex poolMutex;
    std::vector<RedrawState> pool;
    for (int t = 0; t < threads; ++t) {
        pool.push_back(picture.WorkerState());
    }
    const int bands = picture.Bands();
    RunBands<CompressedBand>(
        bands, threads,
        [&](int band) {
            RedrawState state;
            {
                std::lock_guard lock(poolMutex);
                state = std::move(pool.back());
                pool.pop_back();
            }
            picture.Draw(band, state);
            CompressedBand compressed = CompressBand(state.Buffer, compression, band == bands - 1);
            std::lock_guard lock(poolMutex);
            pool.push_back(std::move(state));
            return compressed;
        },
        [&](int band, const CompressedBand& compressed) {
            sink.Write(png.Band(compressed));
            progress.Update(static_cast<double>(band + 1) / bands);
        });
    sink.Write(png.Trailer());
    sink.Finish();
    progress.Finish();
}

} // namespace varnik
