// A banded picture as a Deep Zoom picture pyramid: tiles of every level, made as the bands come.
#pragma once

#include <string>

#include "bandedpicture.h"
#include "progress.h"

#include "deflatepiece.h"

namespace varnik {

// The tiles: TileSize pixels a side, each with TileOverlap pixels of its
// neighbours on every side that has one, as Deep Zoom viewers expect, so that no
// seam shows between tiles when the browser scales them.
inline constexpr int TileSize = 256;
inline constexpr int TileOverlap = 1;
// The pyramid's name inside its folder: pyramid.dzi and pyramid_files/.
inline constexpr const char* PyramidName = "pyramid";

// The highest level: the smallest m with 2^m >= the longer side, so that level 0
// is one pixel.
int PyramidMaxLevel(int width, int height);

// Draws picture on threads threads and writes, into the existing empty folder
// folder, pyramid.dzi and pyramid_files/<level>/<column>_<row>.png for levels
// 0 to PyramidMaxLevel. The highest level holds exactly the picture's pixels;
// each level below is the one above halved, rounded up: a pixel is the mean of
// the (up to) four above it, each colour channel rounded to the nearest, where
// an odd last row or column counts only the pixels that exist. Memory holds a
// row of tiles per level being filled and about two rows of full-size tiles
// waiting to be written, besides the bands being drawn. Throws WriteFailed when
// a file cannot be written.
// The full-size tiles are compressed as the posters are, fast or small; the
// levels below, when fast, at the fastest level.
void WriteTilePyramid(
    const BandedPicture& picture, const std::string& folder, int threads, Compression compression, Progress& progress);

} // namespace varnik
