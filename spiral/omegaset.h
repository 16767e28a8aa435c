// The numbers by their count of prime factors with multiplicity, Omega(n): every
// n >= 2 has a disc, the primes (Omega 1) in the primes' blue, then 2, 3, 4 and
// 5 or more in orange, bluish green, reddish purple and black.
#pragma once

#include "numberset.h"

namespace varnik {

// The palette index of the disc of a number with omega prime factors (at least 1).
std::uint8_t OmegaIndex(int omega);

class OmegaSet : public NumberSet {
public:
    bool Contains(std::uint64_t n) const override { return n >= 2; }
    // From the factorisation.
    TColor ColourOf(std::uint64_t n) const override;
    // A sieve in pieces: each prime power up to the end divides out its prime
    // from its multiples; what is left above 1 is one more prime.
    NumberClasses ClassesUpTo(std::int64_t end, int threads) const override;
    std::vector<std::pair<TColor, std::string>> Legend() const override;
};

} // namespace varnik
