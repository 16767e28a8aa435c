// The prime factors of a number.
#pragma once

#include <cstdint>
#include <vector>

namespace varnik {

struct PrimePower {
    std::uint64_t prime;
    int exponent;
    friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

// The prime factorisation of number (1 to 2^64 - 1), smallest prime first; empty
// for 1. Trial division by the primes below 1000 takes out the small factors; what
// is left, if not prime by IsPrime64, is split by Pollard's rho in Brent's form,
// whose steps grow with the square root of the smallest factor: the hardest case,
// a product of two 32-bit primes, takes some 10^5 multiplications, under a millisecond.
std::vector<PrimePower> Factorise(std::uint64_t number);

} // namespace varnik
