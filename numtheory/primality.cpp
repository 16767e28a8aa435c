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
