// The straightforward prime table: clear the even numbers, then cross out the
// multiples of every odd prime up to the square root, from twice the prime.
#include <cmath>
#include <stdexcept>
#include <string>

#include "plaindrawing.h"

namespace varnik::reference {

void PlainFillPrimeTable(TPrimeTable& IsPrime, std::int32_t MaxNumber)
{
    if (MaxNumber < 6) {
        throw std::invalid_argument(
            "the prime table needs at least the numbers up to 6, not " + std::to_string(MaxNumber));
    }
    IsPrime.assign(static_cast<std::size_t>(MaxNumber) + 1, 1);
    for (std::int64_t i = 2; i <= MaxNumber / 2; ++i) {
        IsPrime[2 * i] = 0;
    }
    IsPrime[1] = 0;
    const long double root = std::sqrt(static_cast<long double>(MaxNumber));
    std::int64_t i = 3;
    do {
        std::int64_t j = 2 * i;
        do {
            IsPrime[j] = 0;
            j += i;
        } while (j <= MaxNumber);
        i += 2;
        while (!IsPrime[i]) {
            i += 2;
        }
    } while (!(i > root));
}

} // namespace varnik::reference
