// Integer division rounding down and up, for clipping and visibility bounds.
#pragma once

namespace varnik {

// The largest integer q with q * b <= a; b must be positive.
template <typename Int>
constexpr Int FloorDiv(Int a, Int b)
{
    Int q = a / b;
    if (a % b != 0 && a < 0) {
        --q;
    }
    return q;
}

// The smallest integer q with q * b >= a; b must be positive.
template <typename Int>
constexpr Int CeilDiv(Int a, Int b)
{
    return -FloorDiv<Int>(-a, b);
}

} // namespace varnik
