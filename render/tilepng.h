// One small picture, a tile of a picture pyramid, as a whole PNG file in memory.
#pragma once

#include <cstddef>
#include <string>

#include "color.h"

#include "deflatepiece.h"

namespace varnik {

// The width x height pixels at pixels, rows stride pixels apart, as a PNG file,
// lossless, in the smallest of three forms that holds them:
// - two-bit palette (the renderer's four colours), as the poster's own rows, for
//   the full-size picture;
// - an 8-bit palette of the tile's own colours when it has at most 256, which
//   the smaller levels' means of four mostly have (A0: 5.3 MB instead of 6.9);
// - 8-bit RGB with the Up filter.
// Compressed as the posters are (fast: libdeflate; small: zlib's level 6). Runs
// on any thread.
std::string EncodeTilePng(
    const TColor* pixels, int width, int height, std::size_t stride, Compression compression = Compression::Fast);

} // namespace varnik
