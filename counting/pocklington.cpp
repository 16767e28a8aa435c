// Primality proofs from a factored part of n - 1, and the polynomials they apply to.
#include "pocklington.h"

#include <algorithm>
#include <utility>

#include "montgomery.h"
#include "proofplan.h"

namespace varnik {

namespace {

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
    ProofPlan plan;
    if (!PlanProof(n, factorsOfF, plan)) {
        return Primality::Undecided;
    }
    const Montgomery128 m(n);
    const UInt128 one = m.One();
    const auto minusOne = [&](UInt128 x) { return x >= one ? x - one : x + n - one; }; // x - 1 mod n, both below n
    UInt128 differences = one; // the product of base^((n-1)/q) - 1 over the settled q
    std::uint32_t unsettled = (std::uint32_t{1} << plan.count) - 1;
    for (std::size_t b = 0; b <= ProofBases.size(); ++b) {
        // The first base, then the others in order.
        const std::uint64_t base = b == 0 ? plan.firstBase : ProofBases[b - 1];
        if (b > 0 && base == plan.firstBase) {
            continue;
        }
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
        if (unsettled == 0) {
            return ProofVerdict(plan, differences);
        }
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
