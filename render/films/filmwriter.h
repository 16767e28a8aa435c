// A film made: its frames drawn on the machine's cores while the encoder works,
// handed on in order, and the video file named only when it is whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "bitmap.h"
#include "filmencoder.h"
#include "filmscript.h"

namespace varnik {

// Thrown when the film was cancelled; nothing has been written then.
struct FilmCancelled : std::runtime_error {
    FilmCancelled() : std::runtime_error("the film was cancelled") { }
};

// What a caller hears while a film is made, on the calling thread: after each
// frame handed on, how many are done of how many. cancel, when given, is read
// before each frame; once true, FilmCancelled is thrown.
struct FilmProgress {
    std::function<void(std::int64_t done, std::int64_t frames)> done;
    const std::atomic<bool>* cancel = nullptr;
};

// Draws the frames of script at fps (each FrameView drawn by its Scene) on up to
// threads threads, and hands each to take on the calling thread, in order. At
// most 2 threads frames wait at any time. The first exception of a drawing or
// of take is thrown again once every thread has stopped.
void DrawFilmFrames(const FilmScript& script, int fps, int threads,
    const std::function<void(std::int64_t frame, const TBitmap& picture)>& take, const FilmProgress& progress = {});

// Writes the film of script into the file at path (replacing one that is
// there), with the settings' size, rate, format and quality: the frames are
// drawn on threads threads while the encoder works on as many. The file is
// written as a new file without a name and given path's name only when whole
// (FileReplacement): a failure, a cancel, a signal or a kill leaves what was
// there and nothing else. Throws std::invalid_argument for settings or a script
// a film cannot have (a frame that cannot be drawn, a script of another size),
// FilmFailed naming path and the reason when it cannot be written, FilmCancelled.
void WriteFilmFile(const FilmScript& script, const FilmSettings& settings, const std::string& path, int threads,
    const FilmProgress& progress = {});

} // namespace varnik
