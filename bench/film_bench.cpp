// varnik-bench: films at 1920 x 1080, 25 frames per second, a second of a
// growth on the square spiral and a second in the middle of a flight from 1 to
// 10^17: the frames drawn alone (on one thread and on every core), the same
// frames encoded alone (drawn beforehand), and the whole film as
// varnik-render --film writes it, frames drawn on every core while the
// encoder works. Frames per second as the counter "fps".
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "filmframes.h"
#include "filmwriter.h"
#include "replacefile.h"
#include "scene.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Fps = 25;

// One second each: 26 frames.
const char* const Growth = "0s zahl=1&abstand=4&laenge=1000&polynom=k%5E2%2Bk%2B41\n1s laenge=1100";
// The middle second of a 10 s flight, where every frame shows a new place.
const char* const Flight = "0s zahl=1&abstand=4\n0s..10s zahl=1..100000000000000000\n";

varnik::FilmScript Script(const char* text)
{
    varnik::FilmScript script = varnik::ParseFilmScript(text, Width, Height);
    if (std::string(text) == Flight) { // keep frames 113 to 138 of 251 as a film of their own
        varnik::FilmScript middle;
        for (std::int64_t frame = 113; frame <= 138; ++frame) {
            middle.keyframes.push_back(
                {(frame - 113) * 1000 / Fps, varnik::FrameView(script, Fps, frame), 1});
        }
        return middle;
    }
    return script;
}

int Cores() { return static_cast<int>(std::max(1U, std::thread::hardware_concurrency())); }

void Count(benchmark::State& state, std::int64_t frames)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FilmDraw(benchmark::State& state, const char* text, int threads)
{
    const varnik::FilmScript script = Script(text);
    const std::int64_t frames = varnik::FrameCount(script, Fps);
    for (auto _ : state) {
        varnik::DrawFilmFrames(script, Fps, threads, [](std::int64_t, const varnik::TBitmap& picture) {
            benchmark::DoNotOptimize(picture.Pixels().data());
        });
    }
    Count(state, frames);
}

// A temporary file that the encoder writes into, removed at once.
int ScratchFile()
{
    char name[] = "/tmp/varnik-film-bench-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    return fd;
}

void BM_FilmEncode(benchmark::State& state, const char* text, varnik::FilmFormat format)
{
    const varnik::FilmScript script = Script(text);
    const std::int64_t frames = varnik::FrameCount(script, Fps);
    std::vector<varnik::TBitmap> drawn;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        drawn.push_back(varnik::Scene(varnik::FrameView(script, Fps, frame)).Draw());
    }
    varnik::FilmSettings settings{Width, Height, Fps, format, varnik::DefaultFilmQuality, false, Cores()};
    for (auto _ : state) {
        const int fd = ScratchFile();
        varnik::FilmEncoder encoder(settings, fd);
        for (const varnik::TBitmap& picture : drawn) {
            encoder.Add(picture);
        }
        encoder.Finish();
        close(fd);
    }
    Count(state, frames);
}

void BM_FilmWhole(benchmark::State& state, const char* text, varnik::FilmFormat format)
{
    const varnik::FilmScript script = Script(text);
    const std::int64_t frames = varnik::FrameCount(script, Fps);
    const varnik::FilmSettings settings{Width, Height, Fps, format, varnik::DefaultFilmQuality, false, Cores()};
    const std::string path = "/tmp/varnik-film-bench-" + std::to_string(getpid())
        + (format == varnik::FilmFormat::WebM ? ".webm" : ".mp4");
    for (auto _ : state) {
        varnik::WriteFilmFile(script, settings, path, Cores());
    }
    std::remove(path.c_str());
    Count(state, frames);
}

using varnik::FilmFormat;
BENCHMARK_CAPTURE(BM_FilmDraw, growth_1_thread, Growth, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmDraw, growth_every_core, Growth, Cores())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmDraw, flight_1_thread, Flight, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmDraw, flight_every_core, Flight, Cores())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmEncode, growth_webm, Growth, FilmFormat::WebM)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmWhole, growth_webm, Growth, FilmFormat::WebM)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmEncode, flight_webm, Flight, FilmFormat::WebM)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmWhole, flight_webm, Flight, FilmFormat::WebM)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmEncode, growth_mp4, Growth, FilmFormat::Mp4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmWhole, growth_mp4, Growth, FilmFormat::Mp4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmEncode, flight_mp4, Flight, FilmFormat::Mp4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilmWhole, flight_mp4, Flight, FilmFormat::Mp4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
