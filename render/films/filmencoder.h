// A film encoded as video through libavcodec and libavformat: frames of the
// picture's colours in, VP9 in WebM or H.264 in MP4 out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bitmap.h"

namespace varnik {

enum class FilmFormat {
    WebM, // VP9 (libvpx-vp9)
    Mp4,  // H.264 (libx264)
};

// The format a film's file name asks for by its ending (.webm, .mp4, in any case).
std::optional<FilmFormat> FilmFormatOf(std::string_view path);

// A film's sides are even (4:2:0 colour keeps one colour sample per 2 x 2
// pixels), at most 3840 pixels, and at most 3840 x 2160 pixels in all.
inline constexpr int MaxFilmSide = 3840;
inline constexpr std::int64_t MaxFilmPixels = 3840 * 2160;

// 1 to 100, the higher the better and larger; lossless is apart.
inline constexpr int DefaultFilmQuality = 70;

struct FilmSettings {
    int width = 0;
    int height = 0;
    int fps = 25;
    FilmFormat format = FilmFormat::WebM;
    int quality = DefaultFilmQuality; // 1 to 100
    // Every frame exactly as converted to YUV with full colour (4:4:4), for
    // tests: VP9 profile 1 lossless, H.264 High 4:4:4 at quantiser 0.
    bool lossless = false;
    int threads = 1; // the encoder's
};

// Thrown for settings a film cannot have, naming the value and the limit.
void CheckFilmSettings(const FilmSettings& settings);

// Thrown when the film cannot be encoded or written: one line, with the system's
// own reason where writing failed ("No space left on device").
struct FilmFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Encodes frames into an open, seekable, readable and writable file: the
// container's header first, each frame as it is added, and at Finish what only
// the end tells (the duration, the index). The pixels are converted to
// BT.709 YUV of limited range, as the stream is labelled.
class FilmEncoder {
public:
    // Throws std::invalid_argument for bad settings, FilmFailed when this
    // libavcodec lacks the encoder or the file cannot be written.
    FilmEncoder(const FilmSettings& settings, int fd);
    ~FilmEncoder();
    FilmEncoder(const FilmEncoder&) = delete;
    FilmEncoder& operator=(const FilmEncoder&) = delete;

    // The next frame, of the settings' size.
    void Add(const TBitmap& frame);
    // Flushes the encoder and writes the container's end.
    void Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace varnik
