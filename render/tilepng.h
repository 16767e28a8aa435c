// One small picture, a tile of a picture pyramid, as a whole PNG file in memory.
#pragma once

#include <cstddef>
#include <string>

#include "color.h"

namespace varnik {

// The width x height pixels at pixels, rows stride pixels apart, as a PNG file:
// two-bit palette (the renderer's four colours) when every pixel is one of them,
// so a tile of the full-size picture is as small as the poster's own rows;
// otherwise 8-bit RGB with the Up filter, for the mixed colours of the smaller
// levels. Compressed with zlib at its default level. Runs on any thread.
std::string EncodeTilePng(const TColor* pixels, int width, int height, std::size_t stride);

} // namespace varnik
