// Which numbers of a run of consecutive numbers are prime, anywhere below 2^64.
#pragma once

#include <cstdint>
#include <vector>

namespace varnik {

// Sets flags[i] to 1 when first + i is prime and to 0 otherwise, for i below count;
// first + count - 1 must stay below 2^64. The small primes up to a bound that grows
// with the run (at most 2^16) cross out their multiples; what survives is prime
// outright below the bound's square and is tested by IsPrime64 above it. A run of a
// few hundred numbers near 10^18 costs some tens of microseconds: a remainder per
// small prime, and a full test for the one survivor in about fourteen.
void PrimeFlagsOfRun(std::uint64_t first, std::size_t count, std::vector<std::uint8_t>& flags);

} // namespace varnik
