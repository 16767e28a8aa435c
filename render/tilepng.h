// One small picture, a tile of a picture pyramid, as a whole PNG file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "color.h"

#include "deflatepiece.h"

namespace varnik {

// The width x height palette indices, row y at rows[y], as a PNG file of the
// colours palette[index] (paletteSize of them, at most 256,
// every index below paletteSize), at the fewest bits a pixel (1, 2, 4 or 8)
// that hold the colours the tile uses: its palette is palette up to the highest
// index used when that needs no more bits, so the indices are written as they
// are; else only the used colours, numbered anew. With PosterPalette, all four
// at two bits, as the poster. The two highest levels of a pyramid come this
// way: the picture's four colours and their means of four, so no tile looks its
// colours up one by one. Compressed by compression (fast and fastest:
// libdeflate; small: zlib's level 6). Runs on any thread.
std::string EncodeIndexedTilePng(const std::uint8_t* const* rows, int width, int height, const TColor* palette,
    int paletteSize, Compression compression = Compression::Fast);

// The width x height pixels at pixels, rows stride pixels apart, as a PNG file,
// lossless: a palette of the tile's own colours (in order of first appearance)
// when it has at most 256, which the smaller levels' means of four mostly have,
// as EncodeIndexedTilePng writes them; else 8-bit RGB with the Up filter.
std::string EncodeTilePng(
    const TColor* pixels, int width, int height, std::size_t stride, Compression compression = Compression::Fast);

} // namespace varnik
