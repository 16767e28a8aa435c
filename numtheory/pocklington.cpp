// Primality proofs from a factored part of n - 1, and the polynomials they apply to.
#include "pocklington.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "montgomery.h"
#include "quadraticroots.h"

namespace varnik {

namespace {

constexpr std::array<std::uint64_t, 24> Bases{
    2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89};

// The Jacobi symbol (a / n) for an odd prime a and an odd n > a: (n mod a / a) turned
// by quadratic reciprocity, (2 / n) from n mod 8.
int SmallJacobi(std::uint64_t a, UInt128 n)
{
    const auto low = static_cast<std::uint64_t>(n);
    if (a == 2) {
        return (low & 7) == 1 || (low & 7) == 7 ? 1 : -1;
    }
    const int symbol = JacobiSymbol(static_cast<std::uint64_t>(n % a), a);
    return (a & 3) == 3 && (low & 3) == 3 ? -symbol : symbol;
}

UInt128 Gcd(UInt128 a, UInt128 b)
{
    if (a == 0) {
        return b;
    }
    if (b == 0) {
        return a;
    }
    const auto trailingZeros = [](UInt128 x) {
        const auto low = static_cast<std::uint64_t>(x);
        return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(x >> 64));
    };
    const int shift = trailingZeros(a | b);
    a >>= trailingZeros(a);
    while (b != 0) {
        b >>= trailingZeros(b);
        if (a > b) {
            std::swap(a, b);
        }
        b -= a;
    }
    return a << shift;
}

// Whether (f + 1)^2 > n, without overflow for f < 2^127.
bool SquareExceeds(UInt128 f, UInt128 n)
{
    if (f >= (UInt128{1} << 64) - 1) {
        return true; // (f + 1)^2 >= 2^128 > n
    }
    return (f + 1) * (f + 1) > n;
}

// Whether f^3 >= n, without overflow.
bool ReachesCubeRoot(UInt128 f, UInt128 n)
{
    if (f >> 64 != 0) {
        return true;
    }
    return f * f >= (n + f - 1) / f; // f^2 >= ceil(n / f)
}

bool IsSquare(UInt128 x)
{
    auto root = static_cast<UInt128>(std::sqrt(static_cast<long double>(x)));
    while (root * root > x) {
        --root;
    }
    while ((root + 1) * (root + 1) <= x) {
        ++root;
    }
    return root * root == x;
}

UInt128 PowerOf(const PrimePower& power)
{
    UInt128 result = 1;
    for (int i = 0; i < power.exponent; ++i) {
        result *= power.prime;
    }
    return result;
}

std::int64_t IntegerSquareRoot(Int128 x)
{
    auto root = static_cast<Int128>(std::sqrt(static_cast<long double>(x)));
    while (root * root > x) {
        --root;
    }
    while ((root + 1) * (root + 1) <= x) {
        ++root;
    }
    return static_cast<std::int64_t>(root);
}

Int128 MagnitudeGcd(Int128 a, Int128 b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        a %= b;
        std::swap(a, b);
    }
    return a;
}

bool Fits62(Int128 x) { return x < (Int128{1} << 62) && x > -(Int128{1} << 62); }

} // namespace

Primality ProvePrime(UInt128 n, std::span<const PrimePower> factorsOfF)
{
    // The largest prime powers first, until F reaches the cube root of n.
    constexpr std::size_t MostPrimes = 32; // a divisor of n - 1 < 2^127 has at most 27 primes
    if (factorsOfF.size() > MostPrimes) {
        return Primality::Undecided;
    }
    std::array<std::pair<UInt128, std::uint64_t>, MostPrimes> powers{};
    for (std::size_t i = 0; i < factorsOfF.size(); ++i) {
        powers[i] = {PowerOf(factorsOfF[i]), factorsOfF[i].prime};
    }
    std::sort(powers.begin(), powers.begin() + static_cast<std::ptrdiff_t>(factorsOfF.size()),
        [](const auto& x, const auto& y) { return x.first > y.first; });
    std::array<std::uint64_t, MostPrimes> chosen{};
    int count = 0;
    UInt128 f = 1;
    while (!ReachesCubeRoot(f, n)) {
        if (count == static_cast<int>(factorsOfF.size())) {
            return Primality::Undecided;
        }
        f *= powers[static_cast<std::size_t>(count)].first; // a divisor of n - 1, so no overflow
        chosen[static_cast<std::size_t>(count)] = powers[static_cast<std::size_t>(count)].second;
        ++count;
    }
    UInt128 product = 1; // of the chosen primes
    bool needsNonResidue = false;
    for (int i = 0; i < count; ++i) {
        product *= chosen[static_cast<std::size_t>(i)];
        needsNonResidue = needsNonResidue || chosen[static_cast<std::size_t>(i)] == 2;
    }
    const UInt128 cofactor = (n - 1) / product;

    // The bases in the order tried: for q = 2 a non-residue of n settles it at once.
    std::array<std::uint64_t, Bases.size()> bases = Bases;
    if (needsNonResidue) {
        const auto nonResidue = std::find_if(
            bases.begin(), bases.end(), [n](std::uint64_t a) { return SmallJacobi(a, n) == -1; });
        if (nonResidue == bases.end()) {
            return Primality::Undecided; // a square or a rare n; decided by the strong tests instead
        }
        std::rotate(bases.begin(), nonResidue, nonResidue + 1);
    }

    const Montgomery128 m(n);
    const UInt128 one = m.One();
    const auto minusOne = [&](UInt128 x) { return x >= one ? x - one : x + n - one; }; // x - 1 mod n, both below n
    UInt128 differences = one; // the product of base^((n-1)/q) - 1 over the settled q
    std::uint32_t unsettled = (std::uint32_t{1} << count) - 1;
    // The smallest prime first: base^(n-1) is then its power's q-th power, the cheapest.
    std::sort(chosen.begin(), chosen.begin() + count);
    for (const std::uint64_t base : bases) {
        const UInt128 x = base == 2 ? m.PowerOfTwo(cofactor) : m.Power(m.From(base), cofactor); // base^((n-1)/product)
        for (int i = 0; i < count; ++i) {
            if (i > 0 && ((unsettled >> i) & 1) == 0) {
                continue;
            }
            const UInt128 q = chosen[static_cast<std::size_t>(i)];
            const UInt128 z = product == q ? x : m.Power(x, product / q); // base^((n-1)/q)
            if (i == 0 && m.Power(z, q) != one) {
                return Primality::Composite; // base^(n-1) != 1: Fermat's little theorem fails
            }
            if (((unsettled >> i) & 1) != 0 && z != one) {
                differences = m.Multiply(differences, minusOne(z));
                unsettled &= ~(std::uint32_t{1} << i);
            }
        }
        if (unsettled != 0) {
            continue;
        }
        // Every prime factor of n is 1 mod F (in Montgomery form the product is times
        // 2^128, which is prime to n).
        if (Gcd(differences, n) != 1) {
            return Primality::Composite;
        }
        if (SquareExceeds(f, n)) {
            return Primality::Prime; // a prime factor at most sqrt(n) would be at least F + 1
        }
        // n^(1/3) <= F < n^(1/2): n = c2 F^2 + c1 F + 1 is a product of two factors 1 mod F
        // exactly when c1^2 - 4 c2 is a square (Brillhart, Lehmer and Selfridge, 1975).
        const UInt128 r = (n - 1) / f;
        const UInt128 c1 = r % f;
        const UInt128 c2 = r / f;
        const UInt128 square = c1 * c1; // c1 < F < 2^64
        return square >= 4 * c2 && IsSquare(square - 4 * c2) ? Primality::Composite : Primality::Prime;
    }
    return Primality::Undecided;
}

std::optional<SplitValueMinusOne> SplitOfValueMinusOne(const Quadratic& f)
{
    if (f.a == 0) {
        return std::nullopt;
    }
    const Int128 a = f.a;
    const Int128 b = f.b;
    const Int128 c = static_cast<Int128>(f.c) - 1;
    if (!Fits62(a) || !Fits62(b) || !Fits62(c)) {
        return std::nullopt;
    }
    const Int128 discriminant = b * b - 4 * a * c; // below 2^127 in size
    if (discriminant < 0) {
        return std::nullopt;
    }
    const Int128 s = IntegerSquareRoot(discriminant);
    if (s * s != discriminant) {
        return std::nullopt;
    }
    // 4a (f(k) - 1) = (2ak + b - s)(2ak + b + s); each factor divided by its content.
    const auto factor = [&](Int128 constant, Int128& content) {
        Int128 alpha = 2 * a;
        content = MagnitudeGcd(alpha, constant);
        alpha /= content;
        constant /= content;
        if (alpha < 0) {
            alpha = -alpha;
            constant = -constant;
            content = -content;
        }
        return std::pair<Int128, Int128>{alpha, constant};
    };
    Int128 content1 = 0;
    Int128 content2 = 0;
    const auto [alpha1, beta1] = factor(b - s, content1);
    const auto [alpha2, beta2] = factor(b + s, content2);
    const Int128 contents = content1 * content2;
    if (contents % (4 * a) != 0) {
        return std::nullopt; // cannot happen (Gauss's lemma); checked all the same
    }
    const Int128 content = contents / (4 * a);
    if (!Fits62(alpha1) || !Fits62(beta1) || !Fits62(alpha2) || !Fits62(beta2) || !Fits62(content)) {
        return std::nullopt;
    }
    SplitValueMinusOne split;
    split.content = static_cast<std::int64_t>(content);
    LinearFactor first{static_cast<std::int64_t>(alpha1), static_cast<std::int64_t>(beta1)};
    LinearFactor second{static_cast<std::int64_t>(alpha2), static_cast<std::int64_t>(beta2)};
    if (second.alpha > first.alpha) {
        std::swap(first, second);
    }
    split.factored = first;
    split.other = second;
    return split;
}

} // namespace varnik
