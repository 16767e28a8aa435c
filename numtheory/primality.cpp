// Whether a number below 2^64 is prime, exactly and fast.
#include "primality.h"

#include <array>
#include <initializer_list>

#include "montgomery.h"

namespace varnik {

namespace {

// Whether the odd n passes the strong probable-prime test to every base, in the
// Montgomery arithmetic m of n: Montgomery for n < 2^64, Montgomery128 above.
template <typename Arithmetic, typename Word>
bool PassesBases(const Arithmetic& m, Word n, std::initializer_list<std::uint64_t> bases)
{
    Word d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    const Word one = m.One();
    const Word minusOne = n - one; // -1 in Montgomery form
    for (const std::uint64_t base : bases) {
        const Word a = base % n;
        if (a == 0) {
            continue; // n divides the base: the base says nothing about n
        }
        Word x = m.Power(m.From(a), d);
        if (x == one || x == minusOne) {
            continue;
        }
        bool witness = true;
        for (int i = 1; i < s; ++i) {
            x = m.Multiply(x, x);
            if (x == minusOne) {
                witness = false;
                break;
            }
        }
        if (witness) {
            return false;
        }
    }
    return true;
}

// Residues modulo an odd n < 2^127 kept as x * 2^128 mod n: the Montgomery class
// above, with words of 128 bits and products of 256.
class Montgomery128 {
public:
    explicit Montgomery128(UInt128 n) : n_(n)
    {
        UInt128 inverse = n; // correct to 3 bits, doubled by each step
        for (int i = 0; i < 7; ++i) {
            inverse *= 2 - n * inverse;
        }
        negativeInverse_ = 0 - inverse;
        one_ = (0 - n) % n; // 2^128 mod n
        rSquared_ = one_;
        for (int i = 0; i < 128; ++i) { // doubling stays below 2^128 as n < 2^127
            rSquared_ <<= 1;
            if (rSquared_ >= n) {
                rSquared_ -= n;
            }
        }
    }
    UInt128 One() const { return one_; }
    UInt128 From(UInt128 x) const { return Multiply(x % n_, rSquared_); }
    UInt128 Multiply(UInt128 a, UInt128 b) const
    {
        UInt128 high;
        UInt128 low;
        Product(a, b, high, low);
        // t = (a b + m n) / 2^128 with m = a b * -n^-1 mod 2^128, which clears the low word.
        UInt128 mHigh;
        UInt128 mLow;
        Product(low * negativeInverse_, n_, mHigh, mLow);
        const UInt128 t = high + mHigh + (low != 0 ? 1 : 0); // below 2n < 2^128
        return t >= n_ ? t - n_ : t;
    }
    UInt128 Power(UInt128 base, UInt128 exponent) const { return MontgomeryPower(*this, base, exponent); }

private:
    // The 256-bit product a * b as high and low words.
    static void Product(UInt128 a, UInt128 b, UInt128& high, UInt128& low)
    {
        constexpr UInt128 Mask = ~std::uint64_t{0};
        const UInt128 a0 = a & Mask;
        const UInt128 a1 = a >> 64;
        const UInt128 b0 = b & Mask;
        const UInt128 b1 = b >> 64;
        const UInt128 p00 = a0 * b0;
        const UInt128 p01 = a0 * b1;
        const UInt128 p10 = a1 * b0;
        const UInt128 middle = (p00 >> 64) + (p01 & Mask) + (p10 & Mask); // below 3 * 2^64
        low = (p00 & Mask) | (middle << 64);
        high = a1 * b1 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    }

    UInt128 n_;
    UInt128 negativeInverse_;
    UInt128 one_;
    UInt128 rSquared_;
};

} // namespace

bool IsPrime128(UInt128 n)
{
    if (n >> 64 == 0) {
        return IsPrime64(static_cast<std::uint64_t>(n));
    }
    for (const std::uint64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}) {
        if (n % p == 0) {
            return false;
        }
    }
    // psi_13 of Sorenson and Webster: no strong pseudoprime to the bases 2 to 41 below it.
    const Montgomery128 m(n);
    const UInt128 proven = static_cast<UInt128>(3'317'044'064'679ULL) * 1'000'000'000'000ULL + 887'385'961'981ULL;
    if (!PassesBases(m, n, {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41})) {
        return false;
    }
    return n < proven || PassesBases(m, n, {43, 47, 53, 59, 61, 67, 71});
}

bool IsStrongProbablePrime(std::uint64_t n, std::uint64_t base)
{
    const Montgomery m(n);
    return PassesBases(m, n, {base});
}

bool IsPrime64(std::uint64_t n)
{
    static constexpr std::array<std::uint64_t, 15> small{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
    if (n < 2) {
        return false;
    }
    for (const std::uint64_t p : small) {
        if (n % p == 0) {
            return n == p;
        }
    }
    if (n < 53 * 53) {
        return true; // no prime factor below 53, and below 53^2
    }
    return IsPrimeWithoutSmallFactors(n);
}

bool IsPrimeWithoutSmallFactors(std::uint64_t n)
{
    const Montgomery m(n);
    // Bounds below which each base set leaves no strong pseudoprime (Jaeschke; Sinclair).
    if (n < 341'531) {
        return PassesBases(m, n, {9'345'883'071'009'581'737ULL});
    }
    if (n < 4'759'123'141ULL) {
        return PassesBases(m, n, {2, 7, 61});
    }
    if (n < 3'474'749'660'383ULL) {
        return PassesBases(m, n, {2, 3, 5, 7, 11, 13});
    }
    return PassesBases(m, n, {2, 325, 9'375, 28'178, 450'775, 9'780'504, 1'795'265'022});
}

} // namespace varnik
