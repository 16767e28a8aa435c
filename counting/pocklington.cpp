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

// The Jacobi symbol (a / n) for a prime a (one of the bases) and an odd n > a: (2 / n)
// from n mod 8, for an odd a (n mod a / a) turned by quadratic reciprocity.
int SmallJacobi(std::uint64_t a, UInt128 n)
{
    const auto low = static_cast<std::uint64_t>(n);
    if (a == 2) {
        return (low & 7) == 1 || (low & 7) == 7 ? 1 : -1;
    }
    const int symbol = JacobiSymbol(static_cast<std::uint64_t>(n % a), a);
    return (a & 3) == 3 && (low & 3) == 3 ? -symbol : symbol;
}

// Binary gcd: in 128 bits while either number needs them, then in 64, which is several
// times as fast per step.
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
    a >>= trailingZeros(a); // odd from here on
    while (((a | b) >> 64) != 0) {
        b >>= trailingZeros(b);
        if (a > b) {
            std::swap(a, b);
        }
        b -= a;
        if (b == 0) {
            return a << shift;
        }
    }
    auto x = static_cast<std::uint64_t>(a);
    auto y = static_cast<std::uint64_t>(b);
    while (y != 0) {
        y >>= std::countr_zero(y);
        if (x > y) {
            std::swap(x, y);
        }
        y -= x;
    }
    return static_cast<UInt128>(x) << shift;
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

// The integer square root of x below 2^127 (so that (root + 1)^2 cannot overflow),
// from the floating-point one corrected.
UInt128 FloorSquareRoot(UInt128 x)
{
    auto root = static_cast<UInt128>(std::sqrt(static_cast<long double>(x)));
    while (root * root > x) {
        --root;
    }
    while ((root + 1) * (root + 1) <= x) {
        ++root;
    }
    return root;
}

// Whether x below 2^127 is a perfect square.
bool IsSquare(UInt128 x)
{
    const UInt128 root = FloorSquareRoot(x);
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

constexpr std::size_t MostPrimes = 32; // a divisor of n - 1 < 2^127 has at most 27 primes

// What a proof of n takes: F (the largest prime powers given, up to n^(1/3)), its primes
// in increasing order, their product, (n - 1) / product, and the bases in the order tried.
struct ProofPlan {
    UInt128 n = 0;
    UInt128 f = 1;
    std::array<std::uint64_t, MostPrimes> chosen{};
    int count = 0;
    UInt128 product = 1;
    UInt128 cofactor = 0;
    std::array<std::uint64_t, Bases.size()> bases = Bases;
};

// False when the factors do not reach n^(1/3) or no small base is a non-residue of n
// where q = 2 needs one: the proof is then undecided.
bool PlanProof(UInt128 n, std::span<const PrimePower> factorsOfF, ProofPlan& plan)
{
    if (factorsOfF.size() > MostPrimes) {
        return false;
    }
    std::array<std::pair<UInt128, std::uint64_t>, MostPrimes> powers{};
    for (std::size_t i = 0; i < factorsOfF.size(); ++i) {
        powers[i] = {PowerOf(factorsOfF[i]), factorsOfF[i].prime};
    }
    std::sort(powers.begin(), powers.begin() + static_cast<std::ptrdiff_t>(factorsOfF.size()),
        [](const auto& x, const auto& y) { return x.first > y.first; });
    plan.n = n;
    while (!ReachesCubeRoot(plan.f, n)) {
        if (plan.count == static_cast<int>(factorsOfF.size())) {
            return false;
        }
        plan.f *= powers[static_cast<std::size_t>(plan.count)].first; // a divisor of n - 1, so no overflow
        plan.chosen[static_cast<std::size_t>(plan.count)] = powers[static_cast<std::size_t>(plan.count)].second;
        ++plan.count;
    }
    // The smallest prime first: base^(n-1) is then its power's q-th power, the cheapest.
    std::sort(plan.chosen.begin(), plan.chosen.begin() + plan.count);
    for (int i = 0; i < plan.count; ++i) {
        plan.product *= plan.chosen[static_cast<std::size_t>(i)];
    }
    plan.cofactor = (n - 1) / plan.product;
    // For q = 2 a non-residue of n settles it at once: that base goes first.
    if (plan.chosen[0] == 2) {
        const auto nonResidue = std::find_if(
            plan.bases.begin(), plan.bases.end(), [n](std::uint64_t a) { return SmallJacobi(a, n) == -1; });
        if (nonResidue == plan.bases.end()) {
            return false; // a square or a rare n; decided by the strong tests instead
        }
        std::rotate(plan.bases.begin(), nonResidue, nonResidue + 1);
    }
    return true;
}

} // namespace

Primality ProvePrime(UInt128 n, std::span<const PrimePower> factorsOfF)
{
    ProofPlan plan;
    if (!PlanProof(n, factorsOfF, plan)) {
        return Primality::Undecided;
    }
    const Montgomery128 m(n);
    const UInt128 one = m.One();
    const auto minusOne = [&](UInt128 x) { return x >= one ? x - one : x + n - one; }; // x - 1 mod n, both below n
    UInt128 differences = one; // the product of base^((n-1)/q) - 1 over the settled q
    std::uint32_t unsettled = (std::uint32_t{1} << plan.count) - 1;
    for (const std::uint64_t base : plan.bases) {
        // base^((n-1)/product); powers of 2 need no multiplications, only doublings.
        const UInt128 x = base == 2 ? m.PowerOfTwo(plan.cofactor) : m.Power(m.From(base), plan.cofactor);
        for (int i = 0; i < plan.count; ++i) {
            if (i > 0 && ((unsettled >> i) & 1) == 0) {
                continue;
            }
            const UInt128 q = plan.chosen[static_cast<std::size_t>(i)];
            const UInt128 z = plan.product == q ? x : m.Power(x, plan.product / q); // base^((n-1)/q)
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
        if (SquareExceeds(plan.f, n)) {
            return Primality::Prime; // a prime factor at most sqrt(n) would be at least F + 1
        }
        // n^(1/3) <= F < n^(1/2): a composite n is (aF + 1)(bF + 1) with 1 <= a, b and
        // a + b < F, so n = c2 F^2 + c1 F + 1 with c2 = ab >= 1, c1 = a + b; it is one
        // exactly when c1^2 - 4 c2 = (a - b)^2 is a square (Brillhart, Lehmer and
        // Selfridge, 1975).
        const UInt128 r = (n - 1) / plan.f;
        const UInt128 c1 = r % plan.f;
        const UInt128 c2 = r / plan.f;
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
    const auto s = static_cast<Int128>(FloorSquareRoot(static_cast<UInt128>(discriminant)));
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
