// Arithmetic modulo an odd 64-bit number in Montgomery form, the fast way to
// multiply modulo n without dividing: primality tests and factoring run on it.
#pragma once

#include <bit>
#include <cstdint>

#include "int128.h"

namespace varnik {

// The 128-bit product of two 64-bit numbers as its two halves. WebAssembly has
// no such product: there a UInt128 product is a call into the compiler's
// runtime, and four 32 x 32 -> 64-bit products are several times faster.
struct WideProduct {
    std::uint64_t low;
    std::uint64_t high;
};
inline WideProduct MultiplyWide(std::uint64_t a, std::uint64_t b)
{
#if defined(__wasm__)
    const std::uint64_t aLow = a & 0xFFFFFFFFu;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu); // below 3 * 2^32
    return {(middle << 32) | (lowLow & 0xFFFFFFFFu), aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32)};
#else
    const UInt128 product = static_cast<UInt128>(a) * b;
    return {static_cast<std::uint64_t>(product), static_cast<std::uint64_t>(product >> 64)};
#endif
}

// base^exponent by squaring, in the Montgomery form of arithmetic (One and
// Multiply; base and result in that form), for 64- and 128-bit moduli alike.
template <typename Arithmetic, typename Word>
Word MontgomeryPower(const Arithmetic& arithmetic, Word base, Word exponent)
{
    Word result = arithmetic.One();
    while (exponent != 0) {
        if ((exponent & 1) != 0) {
            result = arithmetic.Multiply(result, base);
        }
        base = arithmetic.Multiply(base, base);
        exponent >>= 1;
    }
    return result;
}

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
#if defined(__wasm__)
        // 2^128 mod n by doubling 2^64 mod n 64 times: no 128-bit division, a
        // call into the runtime on WebAssembly.
        rSquared_ = one_;
        for (int i = 0; i < 64; ++i) {
            rSquared_ = Add(rSquared_, rSquared_);
        }
#else
        rSquared_ = static_cast<std::uint64_t>(static_cast<UInt128>(one_) * one_ % n);
#endif
    }

    std::uint64_t Modulus() const { return n_; }
    std::uint64_t One() const { return one_; }
    // x (any 64-bit value) into Montgomery form, and back.
    std::uint64_t From(std::uint64_t x) const { return Multiply(x % n_, rSquared_); }
    std::uint64_t To(std::uint64_t x) const { return Reduce({x, 0}); }

    // a * b, both in Montgomery form and below n.
    std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) const { return Reduce(MultiplyWide(a, b)); }
    std::uint64_t Add(std::uint64_t a, std::uint64_t b) const
    {
        const std::uint64_t sum = a + b;
        return (sum < a || sum >= n_) ? sum - n_ : sum;
    }
    std::uint64_t Power(std::uint64_t base, std::uint64_t exponent) const
    {
        return MontgomeryPower(*this, base, exponent);
    }

private:
    // t * 2^-64 mod n for t < n * 2^64. Subtracting m * n with m = t * n^-1 mod 2^64
    // clears the low word exactly, so only the high words need subtracting; this
    // form never overflows, even for n above 2^63.
    std::uint64_t Reduce(WideProduct t) const
    {
        const std::uint64_t m = t.low * inverse_;
        const std::uint64_t mnHigh = MultiplyWide(m, n_).high;
        return t.high >= mnHigh ? t.high - mnHigh : t.high - mnHigh + n_;
    }

    std::uint64_t n_;
    std::uint64_t inverse_;
    std::uint64_t one_;
    std::uint64_t rSquared_;
};

// Residues modulo an odd n < 2^127 kept as x * 2^128 mod n: the Montgomery class
// above with two 64-bit words, reduced a word at a time (ten 64 x 64 -> 128-bit
// products a multiplication, nine a square).
class Montgomery128 {
public:
    explicit Montgomery128(UInt128 n)
        : n_(n), low_(static_cast<std::uint64_t>(n)), high_(static_cast<std::uint64_t>(n >> 64))
    {
        std::uint64_t inverse = low_; // correct to 3 bits, doubled by each step
        for (int i = 0; i < 5; ++i) {
            inverse *= 2 - low_ * inverse;
        }
        negativeInverse_ = 0 - inverse;
        one_ = (0 - n) % n; // 2^128 mod n
    }
    UInt128 One() const { return one_; }
    // x * 2^128 mod n by doubling and adding, a step per bit of x mod n.
    UInt128 From(UInt128 x) const
    {
        x %= n_;
        UInt128 result = 0;
        for (int bit = BitWidth(x) - 1; bit >= 0; --bit) {
            result = Add(result, result);
            if (((x >> bit) & 1) != 0) {
                result = Add(result, one_);
            }
        }
        return result;
    }
    UInt128 Add(UInt128 a, UInt128 b) const
    {
        const UInt128 sum = a + b; // below 2n < 2^128
        return sum >= n_ ? sum - n_ : sum;
    }
    UInt128 Multiply(UInt128 a, UInt128 b) const
    {
        const auto a0 = static_cast<std::uint64_t>(a);
        const auto a1 = static_cast<std::uint64_t>(a >> 64);
        const auto b0 = static_cast<std::uint64_t>(b);
        const auto b1 = static_cast<std::uint64_t>(b >> 64);
        const UInt128 p00 = static_cast<UInt128>(a0) * b0;
        const UInt128 p01 = static_cast<UInt128>(a0) * b1;
        const UInt128 p10 = static_cast<UInt128>(a1) * b0;
        const UInt128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
        const UInt128 top = static_cast<UInt128>(a1) * b1 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
        return Reduce(static_cast<std::uint64_t>(p00), static_cast<std::uint64_t>(middle), top);
    }
    UInt128 Square(UInt128 a) const
    {
        const auto a0 = static_cast<std::uint64_t>(a);
        const auto a1 = static_cast<std::uint64_t>(a >> 64);
        const UInt128 p00 = static_cast<UInt128>(a0) * a0;
        const UInt128 p01 = static_cast<UInt128>(a0) * a1;
        const UInt128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p01);
        const UInt128 top = static_cast<UInt128>(a1) * a1 + 2 * (p01 >> 64) + (middle >> 64);
        return Reduce(static_cast<std::uint64_t>(p00), static_cast<std::uint64_t>(middle), top);
    }
    // base^exponent from the exponent's top bit down.
    UInt128 Power(UInt128 base, UInt128 exponent) const
    {
        UInt128 result = one_;
        for (int bit = BitWidth(exponent) - 1; bit >= 0; --bit) {
            result = Square(result);
            if (((exponent >> bit) & 1) != 0) {
                result = Multiply(result, base);
            }
        }
        return result;
    }
    // 2^exponent: the multiplications by the base are doublings.
    UInt128 PowerOfTwo(UInt128 exponent) const
    {
        UInt128 result = one_;
        for (int bit = BitWidth(exponent) - 1; bit >= 0; --bit) {
            result = Square(result);
            if (((exponent >> bit) & 1) != 0) {
                result = Add(result, result);
            }
        }
        return result;
    }

private:
    static int BitWidth(UInt128 x)
    {
        const auto high = static_cast<std::uint64_t>(x >> 64);
        return high != 0 ? 128 - __builtin_clzll(high) : std::bit_width(static_cast<std::uint64_t>(x));
    }

    // (t3 t2 t1 t0) * 2^-128 mod n for t < n 2^128, t3 t2 given as top: each round adds
    // the multiple m n of n that clears the lowest word. The result is below 2n < 2^128.
    UInt128 Reduce(std::uint64_t t0, std::uint64_t t1, UInt128 top) const
    {
        std::uint64_t m = t0 * negativeInverse_;
        UInt128 x = static_cast<UInt128>(m) * low_ + t0; // low word 0
        x = static_cast<UInt128>(m) * high_ + t1 + (x >> 64);
        t1 = static_cast<std::uint64_t>(x);
        top += x >> 64;
        m = t1 * negativeInverse_;
        x = static_cast<UInt128>(m) * low_ + t1;
        x = static_cast<UInt128>(m) * high_ + static_cast<std::uint64_t>(top) + (x >> 64);
        const UInt128 result = ((static_cast<UInt128>(top >> 64) + (x >> 64)) << 64) | static_cast<std::uint64_t>(x);
        return result >= n_ ? result - n_ : result;
    }

    UInt128 n_;
    std::uint64_t low_;
    std::uint64_t high_;
    std::uint64_t negativeInverse_;
    UInt128 one_;
};

} // namespace varnik
