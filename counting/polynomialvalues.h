// The values of a quadratic over a range of k, exactly in 128 bits: the k of a count,
// a value, and the smallest and largest value of a range.
#pragma once

#include <cstdint>

#include "int128.h"
#include "polynomial.h"

namespace varnik {

// The k of a count: first <= k <= last, both at least 0.
struct KRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const KRange&, const KRange&) = default;
};

// f(k) exactly whenever |f(k)| < 2^127: computed modulo 2^128, where no intermediate
// overflow can spoil a result that fits.
Int128 ValueAt(const Quadratic& f, std::int64_t k);

// The smallest and the largest of f(first) .. f(last), from the ends and the integers
// next to the vertex (f is monotone between them); exact when they lie below 2^127.
struct ValueRange {
    Int128 smallest;
    Int128 largest;
};
ValueRange ValueBounds(const Quadratic& f, std::int64_t first, std::int64_t last);

// Whether |f(k)| < 2^127 for every k in range, and then its largest value.
bool ValuesBelow2To127(const Quadratic& f, KRange range, Int128& largest);

} // namespace varnik
