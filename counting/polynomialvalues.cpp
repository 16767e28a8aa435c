// The values of a quadratic over a range of k, exactly in 128 bits.
#include "polynomialvalues.h"

#include <algorithm>
#include <array>

namespace varnik {

namespace {

// f(k) with every step checked; false when a step leaves the 128-bit range or |f(k)| >= 2^127 - 2^63.
bool CheckedValue(const Quadratic& f, std::int64_t k, Int128& value)
{
    Int128 square;
    Int128 quadratic;
    Int128 linear;
    Int128 sum;
    if (__builtin_mul_overflow(static_cast<Int128>(k), static_cast<Int128>(k), &square)
        || __builtin_mul_overflow(square, static_cast<Int128>(f.a), &quadratic)
        || __builtin_mul_overflow(static_cast<Int128>(k), static_cast<Int128>(f.b), &linear)
        || __builtin_add_overflow(quadratic, linear, &sum)
        || __builtin_add_overflow(sum, static_cast<Int128>(f.c), &value)) {
        return false;
    }
    const Int128 bound = (Int128{1} << 126) - (Int128{1} << 63) + (Int128{1} << 126); // 2^127 - 2^63
    return value < bound && value > -bound;
}

// The k where the smallest and the largest value of f over first..last can lie: the ends
// and the integers next to the vertex. Between them f is monotone.
std::array<std::int64_t, 4> Candidates(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    std::array<std::int64_t, 4> k{first, last, first, last};
    if (f.a != 0) {
        const Int128 numerator = -static_cast<Int128>(f.b);
        const Int128 denominator = 2 * static_cast<Int128>(f.a);
        Int128 vertex = numerator / denominator; // rounded towards zero; the next one up is checked too
        if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
            --vertex;
        }
        k[2] = static_cast<std::int64_t>(std::clamp<Int128>(vertex, first, last));
        k[3] = static_cast<std::int64_t>(std::clamp<Int128>(vertex + 1, first, last));
    }
    return k;
}

} // namespace

Int128 ValueAt(const Quadratic& f, std::int64_t k)
{
    const auto kk = static_cast<UInt128>(static_cast<Int128>(k));
    const UInt128 sum = static_cast<UInt128>(static_cast<Int128>(f.a)) * kk * kk
        + static_cast<UInt128>(static_cast<Int128>(f.b)) * kk + static_cast<UInt128>(static_cast<Int128>(f.c));
    return static_cast<Int128>(sum);
}

ValueRange ValueBounds(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    ValueRange bounds{ValueAt(f, first), ValueAt(f, first)};
    for (const std::int64_t k : Candidates(f, first, last)) {
        const Int128 v = ValueAt(f, k);
        bounds.smallest = std::min(bounds.smallest, v);
        bounds.largest = std::max(bounds.largest, v);
    }
    return bounds;
}

bool ValuesBelow2To127(const Quadratic& f, KRange range, Int128& largest)
{
    bool first = true;
    for (const std::int64_t k : Candidates(f, range.first, range.last)) {
        Int128 value = 0;
        if (!CheckedValue(f, k, value)) {
            return false;
        }
        largest = first ? value : std::max(largest, value);
        first = false;
    }
    return true;
}

} // namespace varnik
