// The vector kernels behind PowersInLanes, each compiled for its instruction set
// alone (function attributes), so the program still runs where they are missing.
#pragma once

#include "montgomerylanes.h"

namespace varnik::lanes {

// Powers per call: three vectors of eight lanes (IFMA), two of four (AVX2), interleaved
// so that the processor overlaps their chains of multiplications.
inline constexpr int IfmaGroup = 24;
inline constexpr int Avx2Group = 8;

// Whether this processor (and its operating system) runs each kernel.
bool HasIfma();
bool HasAvx2();

// group[0 .. IfmaGroup - 1] (or Avx2Group) computed: every result set. The exponents of
// a group should have about the same length, since all lanes run as long as the longest.
void IfmaPowers(LanePower* const* group);
void Avx2Powers(LanePower* const* group);
void IfmaLucas(LaneLucas* const* group);
void Avx2Lucas(LaneLucas* const* group);

// The window's width in bits: a table of 2^WindowBits powers of the base per lane.
inline constexpr int WindowBits = 4;
inline constexpr int WindowEntries = 1 << WindowBits;

} // namespace varnik::lanes
