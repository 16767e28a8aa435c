// The prime factors of a number.
#include "factors.h"

namespace varnik {

std::vector<PrimePower> Factorise(std::int64_t number)
{
    std::vector<PrimePower> factors;
    const auto divideOut = [&](std::int64_t divisor) {
        int exponent = 0;
        while (number % divisor == 0) {
            number /= divisor;
            ++exponent;
        }
        if (exponent > 0) {
            factors.push_back({divisor, exponent});
        }
    };
    divideOut(2);
    divideOut(3);
    for (std::int64_t d = 5; d <= number / d; d += 6) {
        divideOut(d);
        divideOut(d + 2);
    }
    if (number > 1) {
        factors.push_back({number, 1});
    }
    return factors;
}

} // namespace varnik
