// A film made: frames drawn on several threads, encoded in order.
#include "filmwriter.h"

#include <algorithm>
#include <climits>

#include "bandpipeline.h"
#include "filmframes.h"
#include "replacefile.h"
#include "scene.h"

namespace varnik {

void DrawFilmFrames(const FilmScript& script, int fps, int threads,
    const std::function<void(std::int64_t frame, const TBitmap& picture)>& take, const FilmProgress& progress)
{
    const std::int64_t frames = FrameCount(script, fps);
    if (frames > INT_MAX) {
        throw std::invalid_argument("a film of " + std::to_string(frames) + " frames is too long");
    }
    RunBands<TBitmap>(
        static_cast<int>(frames), std::max(threads, 1),
        [&](int frame) { return Scene(FrameView(script, fps, frame)).Draw(); },
        [&](int frame, const TBitmap& picture) {
            if (progress.cancel != nullptr && progress.cancel->load()) {
                throw FilmCancelled();
            }
            take(frame, picture);
            if (progress.done) {
                progress.done(frame + 1, frames);
            }
        });
}

void WriteFilmFile(const FilmScript& script, const FilmSettings& settings, const std::string& path, int threads,
    const FilmProgress& progress)
{
    CheckFilmSettings(settings);
    const View& first = script.keyframes.front().view;
    if (first.Width != settings.width || first.Height != settings.height) {
        throw std::invalid_argument("the script was read for frames of " + std::to_string(first.Width) + "x"
            + std::to_string(first.Height) + ", not " + std::to_string(settings.width) + "x"
            + std::to_string(settings.height));
    }
    if (const std::optional<FilmProblem> problem = FrameProblem(script, settings.fps)) {
        throw ViewLimit(problem->english, problem->german);
    }
    FileReplacement file;
    const auto fail = [&](const std::string& reason) { return FilmFailed("cannot write " + path + ": " + reason); };
    if (const std::string reason = file.Open(path); !reason.empty()) {
        throw fail(reason);
    }
    try {
        FilmEncoder encoder(settings, file.Descriptor());
        DrawFilmFrames(
            script, settings.fps, threads, [&](std::int64_t, const TBitmap& picture) { encoder.Add(picture); },
            progress);
        encoder.Finish();
    } catch (const FilmFailed& failed) {
        throw fail(failed.what());
    }
    if (const std::string reason = file.Commit(); !reason.empty()) {
        throw fail(reason);
    }
}

} // namespace varnik
