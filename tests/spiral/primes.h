// An independent primality check for the tests: trial division.
#pragma once

#include <cstdint>

namespace varnik::test {

inline bool IsPrimeByTrialDivision(std::int64_t n)
{
    if (n < 2) {
        return false;
    }
    if (n % 2 == 0) {
        return n == 2;
    }
    for (std::int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

} // namespace varnik::test
