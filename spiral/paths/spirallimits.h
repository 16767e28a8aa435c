// The limits of a picture's values and reach, shared by both spirals, their
// places and the redraw.
#pragma once

#include <cstdint>

namespace varnik {

// The limits below are exact integers, the same on every platform.

// The farthest a picture may reach from its centre, in pixels, so that every
// coordinate the drawings compute fits in 32 bits with room for the centre.
inline constexpr std::int64_t MaxReach = std::int64_t{1} << 30;

// Highest number the prime table covers: Round((Laenge / Abstand + 2) * (Laenge / Abstand + 3)),
// the quotient an exact fraction and a half rounded to even. Throws std::invalid_argument when Abstand is
// below 1, Laenge below 0 or the result beyond 32 bits.
std::int32_t CalcMaxNumber(std::int32_t Abstand, std::int32_t Laenge);

// The same refusals for a layout whose table ends at the last number its picture
// places: throws std::invalid_argument when Abstand is below 1 or Laenge below 0
// (CheckSpiralValues, before the last number is worked out), or, naming the
// values, when last lies beyond 32 bits (CheckedTableEnd, which returns it).
void CheckSpiralValues(std::int32_t Abstand, std::int32_t Laenge);
std::int32_t CheckedTableEnd(std::int32_t Abstand, std::int32_t Laenge, std::int64_t last);

} // namespace varnik
