// The square spiral: the numbers wound clockwise on a square grid around 1.
#pragma once

#include <cstdint>

#include "redrawstate.h"

namespace varnik {

// Rounds of the silver line and of the marks: 1 + (q - 1) div 2 with
// q = Laenge div Abstand, and at least 1, since each loop runs once before it tests.
std::int32_t SquareSpiralRounds(std::int32_t Abstand, std::int32_t Laenge);

// Throws std::invalid_argument, naming the values and the limit, when the square
// spiral for these values would read past the prime table or reach farther than
// MaxReach pixels from the centre. Abstand must be at least 1.
void CheckSquareSpiral(std::int32_t Abstand, std::int32_t Laenge, std::int32_t MaxNumber);

// Draws the silver line through the grid positions of the numbers in order and a
// blue disc of radius Abstand on every prime, the discs over the line. A grid
// offset (x, y), y upward, lies at the pixel (CenterX + 2x, CenterY - 2y).
void DrawSquareSpiral(RedrawState& state);

} // namespace varnik
