// The limits of a picture's values and reach.
#include "spirallimits.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "int128.h"

namespace varnik {

void CheckSpiralValues(std::int32_t Abstand, std::int32_t Laenge)
{
    if (Abstand < 1) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " is below the minimum of 1");
    }
    if (Laenge < 0) {
        throw std::invalid_argument("length " + std::to_string(Laenge) + " is below the minimum of 0");
    }
}

std::int32_t CheckedTableEnd(std::int32_t Abstand, std::int32_t Laenge, std::int64_t last)
{
    if (last > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " and length " + std::to_string(Laenge)
            + " need a prime table up to " + std::to_string(last) + ", beyond the limit of "
            + std::to_string(std::numeric_limits<std::int32_t>::max()));
    }
    return static_cast<std::int32_t>(last);
}

std::int32_t CalcMaxNumber(std::int32_t Abstand, std::int32_t Laenge)
{
    CheckSpiralValues(Abstand, Laenge);
    // (L/A + 2)(L/A + 3) = (L + 2A)(L + 3A) / A^2, below 2^66 over below 2^62.
    const UInt128 numerator = UInt128(Laenge + 2 * std::uint64_t(Abstand)) * (Laenge + 3 * std::uint64_t(Abstand));
    const UInt128 denominator = UInt128(Abstand) * UInt128(Abstand);
    UInt128 rounded = numerator / denominator;
    const UInt128 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && (rounded & 1) != 0)) {
        ++rounded;
    }
    // at most (2^31 + 1)(2^31 + 2)
    return CheckedTableEnd(Abstand, Laenge, static_cast<std::int64_t>(rounded));
}

} // namespace varnik
