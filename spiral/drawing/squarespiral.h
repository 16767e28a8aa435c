// The square spiral: the numbers wound clockwise on a square grid around 1.
#pragma once

#include <cstdint>

#include "picturestate.h"
#include "squarelayout.h"

namespace varnik {

// Draws the silver line through the grid positions of the numbers in order and a
// blue disc of radius Abstand on every prime, the discs over the line. A grid
// offset (x, y), y upward, lies at the pixel (CenterX + 2x, CenterY - 2y).
void DrawSquareSpiral(const PictureState& state, Band& band);

} // namespace varnik
