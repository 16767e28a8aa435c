// How a film's centre travels from one keyframe's place to the next: at
// constant speed over a short way, and on a long way (a flight across 10^17)
// faster the farther it is from both ends, so that the frames near either end
// still show the spiral moving and the middle is crossed in a few frames.
// Computed in Extended arithmetic, so the page's WebAssembly core finds the same
// pixel for every frame.
#pragma once

#include <cstdint>

#include "extended.h"

namespace varnik {

// The distance from either end, in units of the spacing, within which the
// centre moves at constant speed: a way up to twice this long is travelled at
// constant speed throughout.
inline constexpr std::int64_t FlightEase = 100;

// How far along a straight way of length distance (in units of the spacing) the
// centre has come at the fraction part / whole of the way's time (0 <= part <
// whole). Up to 2 FlightEase the way is covered at constant speed: distance *
// part / whole. A longer way is covered in two mirrored halves: in the first,
// the centre moves at a constant speed v until it is FlightEase from the start,
// then at a speed that grows in proportion to its distance from the start
// (v / FlightEase per unit of distance), reaching the middle at half the time;
// the second half is the first run backwards. So the speed is continuous, the
// same at both ends, and the time to cross each tenfold of distance is the same:
//   with E = FlightEase, T = 1 + ln(distance / 2E) and tau = 2 T u for the
//   fraction u <= 1/2, the centre lies E tau from the start while tau <= 1,
//   and E exp(tau - 1) from it after; for u > 1/2, at distance minus the way
//   at 1 - u.
// The exponential and logarithm are computed from square roots and products of
// Extended numbers, each correctly rounded, so the result has the same bits on
// every platform.
Extended FlightDistance(Extended distance, std::int64_t part, std::int64_t whole);

// log2(x) for x >= 1 and 2^y for y >= 0, to some 2^-60 relative, the same bits everywhere.
Extended Log2(Extended x);
Extended Exp2(Extended y);

} // namespace varnik
