// The limits of a picture's values and reach.
#include "spirallimits.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace varnik {

std::int32_t CalcMaxNumber(std::int32_t Abstand, std::int32_t Laenge)
{
    if (Abstand < 1) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " is below the minimum of 1");
    }
    if (Laenge < 0) {
        throw std::invalid_argument("length " + std::to_string(Laenge) + " is below the minimum of 0");
    }
    const Extended quotient = static_cast<Extended>(Laenge) / Abstand;
    const Extended product = std::nearbyint((quotient + 2) * (quotient + 2 + 1));
    if (product > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " and length " + std::to_string(Laenge)
            + " need a prime table up to " + std::to_string(static_cast<std::int64_t>(product))
            + ", beyond the limit of " + std::to_string(std::numeric_limits<std::int32_t>::max()));
    }
    return static_cast<std::int32_t>(product);
}

} // namespace varnik
