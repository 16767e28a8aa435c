// What a proof from n - 1 takes and how it ends.
#include "proofplan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "quadraticroots.h"

namespace varnik {

namespace {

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

// Whether f^3 >= n, without overflow: in floating point where it is clear, else exactly.
bool ReachesCubeRoot(UInt128 f, UInt128 n)
{
    if (f >> 64 != 0) {
        return true;
    }
    const auto fx = static_cast<double>(static_cast<std::uint64_t>(f));
    const double cube = fx * fx * fx;
    const double nx = static_cast<double>(static_cast<std::uint64_t>(n >> 64)) * 0x1p64
        + static_cast<double>(static_cast<std::uint64_t>(n));
    if (cube > nx * (1 + 1e-9) || cube < nx * (1 - 1e-9)) {
        return cube > nx;
    }
    return f * f >= (n + f - 1) / f; // f^2 >= ceil(n / f)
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

} // namespace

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

bool PlanProof(UInt128 n, std::span<const PrimePower> factorsOfF, ProofPlan& plan)
{
    if (factorsOfF.size() > MostProofPrimes) {
        return false;
    }
    std::array<std::pair<UInt128, std::uint64_t>, MostProofPrimes> powers; // the first factorsOfF.size() set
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
            ProofBases.begin(), ProofBases.end(), [n](std::uint64_t a) { return SmallJacobi(a, n) == -1; });
        if (nonResidue == ProofBases.end()) {
            return false; // a square or a rare n; decided by the strong tests instead
        }
        plan.firstBase = *nonResidue;
    }
    return true;
}

Primality ProofVerdict(const ProofPlan& plan, UInt128 differences)
{
    // A power of 2 in the product is prime to n.
    return Gcd(differences, plan.n) != 1 ? Primality::Composite : CoprimeVerdict(plan);
}

Primality CoprimeVerdict(const ProofPlan& plan)
{
    const UInt128 n = plan.n;
    // Every prime factor of n is 1 mod F.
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

} // namespace varnik
