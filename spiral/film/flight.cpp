// How a film's centre travels between two keyframes' places.
#include "flight.h"

#include <array>

namespace varnik {

namespace {

// ln 2 rounded to 64 bits: 0.693147180559945309417...
constexpr Extended Ln2 = Extended::FromParts(false, 0xB17217F7D1CF79ACULL, -64);

// 2^(2^-k) for k = 1 to 64, each the square root of the one before.
const std::array<Extended, 65>& PowersOfTwoRoots()
{
    static const std::array<Extended, 65> roots = [] {
        std::array<Extended, 65> r{};
        r[0] = Extended(2);
        for (std::size_t k = 1; k < r.size(); ++k) {
            r[k] = Sqrt(r[k - 1]);
        }
        return r;
    }();
    return roots;
}

} // namespace

Extended Log2(Extended x)
{
    // x = m 2^e with m in [1, 2); each squaring of m doubles its logarithm, so
    // whether it passes 2 is the next bit of log2(m). A rounding at the k-th
    // squaring moves the result by 2^-k of it: the errors add up to some 2^-63.
    const std::int32_t e = x.Exponent() + 63;
    Extended m = Extended::FromParts(false, x.Significand(), -63);
    const Extended two(2);
    const Extended half(0.5);
    std::uint64_t bits = 0;
    for (int k = 63; k >= 0; --k) {
        m = m * m;
        if (m >= two) {
            bits |= std::uint64_t{1} << k;
            m = m * half;
        }
    }
    return Extended(e) + Extended::FromParts(false, bits, -64);
}

Extended Exp2(Extended y)
{
    const auto whole = static_cast<std::int64_t>(y); // y >= 0: its floor
    const Extended fraction = y - Extended(whole);   // exact
    // The fraction's first 64 bits, each set bit k a factor 2^(2^-k).
    std::uint64_t bits = 0;
    if (!fraction.IsZero() && fraction.Exponent() > -128) {
        bits = fraction.Significand() >> (-fraction.Exponent() - 64);
    }
    const std::array<Extended, 65>& roots = PowersOfTwoRoots();
    Extended product(1);
    for (int k = 1; k <= 64; ++k) {
        if ((bits >> (64 - k) & 1) != 0) {
            product = product * roots[static_cast<std::size_t>(k)];
        }
    }
    return product * Extended::FromParts(false, 1, static_cast<std::int32_t>(whole));
}

Extended FlightDistance(Extended distance, std::int64_t part, std::int64_t whole)
{
    const Extended u = Extended(part) / Extended(whole);
    const Extended ease(FlightEase);
    const Extended twoEase(2 * FlightEase);
    if (distance <= twoEase) {
        return distance * u;
    }
    const bool firstHalf = 2 * part <= whole;
    const Extended h = firstHalf ? u : Extended(whole - part) / Extended(whole);
    const Extended one(1);
    const Extended halfTime = one + Log2(distance / twoEase) * Ln2; // T, in units of E / v
    const Extended tau = Extended(2) * h * halfTime;
    const Extended travelled = tau <= one ? ease * tau : ease * Exp2((tau - one) / Ln2);
    return firstHalf ? travelled : distance - travelled;
}

} // namespace varnik
