// Arithmetic modulo an odd 64-bit number in Montgomery form, the fast way to
// multiply modulo n without dividing: primality tests and factoring run on it.
#pragma once

#include <cstdint>

#include "int128.h"

namespace varnik {

// Residues modulo an odd n > 1 kept as x * 2^64 mod n. Every operation is O(1):
// a multiplication costs two 64 x 64 -> 128-bit products and no division.
class Montgomery {
public:
    explicit Montgomery(std::uint64_t n) : n_(n)
    {
        // n^-1 mod 2^64 by Newton's iteration: each step doubles the correct low bits,
        // and n itself is correct to 3 bits for any odd n.
        std::uint64_t inverse = n;
        for (int i = 0; i < 5; ++i) {
            inverse *= 2 - n * inverse;
        }
        inverse_ = inverse;
        one_ = (0 - n) % n; // 2^64 mod n
        rSquared_ = static_cast<std::uint64_t>(static_cast<UInt128>(one_) * one_ % n);
    }

    std::uint64_t Modulus() const { return n_; }
    std::uint64_t One() const { return one_; }
    // x (any 64-bit value) into Montgomery form, and back.
    std::uint64_t From(std::uint64_t x) const { return Multiply(x % n_, rSquared_); }
    std::uint64_t To(std::uint64_t x) const { return Reduce(x); }

    // a * b, both in Montgomery form and below n.
    std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) const { return Reduce(static_cast<UInt128>(a) * b); }
    std::uint64_t Add(std::uint64_t a, std::uint64_t b) const
    {
        const std::uint64_t sum = a + b;
        return (sum < a || sum >= n_) ? sum - n_ : sum;
    }
    std::uint64_t Power(std::uint64_t base, std::uint64_t exponent) const
    {
        std::uint64_t result = one_;
        while (exponent != 0) {
            if ((exponent & 1) != 0) {
                result = Multiply(result, base);
            }
            base = Multiply(base, base);
            exponent >>= 1;
        }
        return result;
    }

private:
    // t * 2^-64 mod n for t < n * 2^64. Subtracting m * n with m = t * n^-1 mod 2^64
    // clears the low word exactly, so only the high words need subtracting; this
    // form never overflows, even for n above 2^63.
    std::uint64_t Reduce(UInt128 t) const
    {
        const auto low = static_cast<std::uint64_t>(t);
        const auto high = static_cast<std::uint64_t>(t >> 64);
        const std::uint64_t m = low * inverse_;
        const auto mnHigh = static_cast<std::uint64_t>((static_cast<UInt128>(m) * n_) >> 64);
        return high >= mnHigh ? high - mnHigh : high - mnHigh + n_;
    }

    std::uint64_t n_;
    std::uint64_t inverse_;
    std::uint64_t one_;
    std::uint64_t rSquared_;
};

} // namespace varnik
