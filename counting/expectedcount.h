// The count of prime values the Hardy–Littlewood conjecture expects over a range of k,
// summed by cells so that the counts of parts add up to the whole's exactly.
#pragma once

#include <cstdint>

#include "int128.h"
#include "polynomial.h"
#include "polynomialvalues.h"

namespace varnik {

// The expected count is summed over cells of this many k, the same cells for any
// range (cell j holds j * ExpectedCellTerms to (j + 1) * ExpectedCellTerms - 1);
// each cell's share is rounded to ExpectedUnitsPerOne and added exactly as an
// integer, so counts of ranges that meet at a cell border add up to the count of
// their union to the last unit.
inline constexpr std::int64_t ExpectedCellTerms = 4096;
inline constexpr std::int64_t ExpectedUnitsPerOne = 1'000'000'000;

// The sum over the k of range with f(k) >= 2 of constant / ln f(k), each term at most 1
// (the probability of one value being prime), in units of 1 / ExpectedUnitsPerOne, on
// up to threads threads. A cell where f stays within a factor 2 and at least 64 is
// summed by Gauss–Legendre on 8 nodes over [k0 - 1/2, k1 + 1/2] with the first
// Euler–Maclaurin correction (error far below 1e-9 relative per cell), any other term by
// term. O(cells + terms of the cells near the vertex or the start).
Int128 ExpectedUnits(const Quadratic& f, KRange range, double constant, int threads);

} // namespace varnik
