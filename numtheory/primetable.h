// The table of which numbers up to a limit are prime.
#pragma once

#include <cstdint>
#include <vector>

namespace varnik {

// One byte per number, indices 0 to MaxNumber: true (1) exactly for the primes
// from 2 up, false for 1. Entry 0 is never read.
using TPrimeTable = std::vector<std::uint8_t>;

// Fills IsPrime for 0 to MaxNumber, which must be at least 6 (std::invalid_argument
// otherwise); throws std::bad_alloc when the table does not fit in memory.
void FillPrimeTable(TPrimeTable& IsPrime, std::int32_t MaxNumber);

} // namespace varnik
