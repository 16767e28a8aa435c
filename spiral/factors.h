// The prime factors of a number.
#pragma once

#include <cstdint>
#include <vector>

namespace varnik {

struct PrimePower {
    std::int64_t prime;
    int exponent;
    friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

// The prime factorisation of number (1 to 2^62), smallest prime first; empty for 1.
// Trial division by 2, 3 and the numbers 6k +- 1 up to the square root: about
// 15 000 divisions for the largest number the window shows, well under a millisecond.
std::vector<PrimePower> Factorise(std::int64_t number);

} // namespace varnik
