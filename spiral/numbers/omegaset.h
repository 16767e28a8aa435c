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
    // Far out without factoring: the primes below 10^6 (and below the square root
    // of the run's end) divide out of their multiples with their multiplicity;
    // what is left of a number below 10^18 then has at most two prime factors,
    // all above 10^6, so one primality test tells whether it is 1, one or two.
    // A short run (some numbers of a drag step's strip) is sieved by the primes
    // below 2^12 alone, and what is left of a number told by the test and, for
    // the few with three or more large factors, their factorisation.
    std::vector<std::uint8_t> ClassesOfRun(std::uint64_t first, std::size_t count) const override;
    // "3 Primfaktoren mit Vielfachheit", from the factorisation.
    std::string ReadoutLine(std::uint64_t n) const override;
    std::vector<std::pair<TColor, std::string>> Legend() const override;
};

} // namespace varnik
