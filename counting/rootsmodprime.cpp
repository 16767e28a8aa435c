// The roots of a quadratic modulo primes of any kind, for the polynomial sieve.
#include "rootsmodprime.h"

#include <algorithm>
#include <bit>

#include "montgomery.h"

namespace varnik {

namespace {

// The smallest non-residue modulo the prime p = 1 mod 4: 2 when p = 5 mod 8.
std::uint64_t NonResidue(std::uint64_t p)
{
    if ((p & 7) == 5) {
        return 2;
    }
    std::uint64_t z = 3;
    while (JacobiSymbol(z, p) != -1) {
        ++z;
    }
    return z;
}

// Tonelli–Shanks from its start: p - 1 = q 2^s, x = d^((q+1)/2) and t = d^q for d (in
// Montgomery form, not 0) modulo the odd prime p. Leaves a square root of d in root
// (Montgomery form); false when d is no square mod p.
// c is z^q for a non-residue z, or 0 to have it found when first needed.
bool FinishSquareRoot(const Montgomery& m, std::uint64_t p, std::uint64_t q, int s, std::uint64_t x, std::uint64_t t,
    std::uint64_t& root, std::uint64_t c = 0)
{
    const std::uint64_t one = m.One();
    if (s == 1) {
        root = x;
        return t == one; // t is the Legendre symbol of d here
    }
    int levels = s;
    while (t != one) {
        int i = 0;
        for (std::uint64_t tt = t; tt != one; tt = m.Multiply(tt, tt)) {
            if (++i == levels) {
                return false;
            }
        }
        if (c == 0) {
            c = m.Power(m.From(NonResidue(p)), q);
        }
        std::uint64_t b = c;
        for (int j = 0; j < levels - i - 1; ++j) {
            b = m.Multiply(b, b);
        }
        x = m.Multiply(x, b);
        c = m.Multiply(b, b);
        t = m.Multiply(t, c);
        levels = i;
    }
    root = x;
    return true;
}

// The exponent Tonelli–Shanks starts with, e = (q - 1) / 2 for p - 1 = q 2^s: d^e gives
// x = d^e d and t = x d^e.
struct SquareRootStart {
    std::uint64_t q;
    int s;
    std::uint64_t e;
};

SquareRootStart StartOf(std::uint64_t p)
{
    const int s = std::countr_zero(p - 1);
    const std::uint64_t q = (p - 1) >> s;
    return {q, s, (q - 1) / 2};
}

bool SquareRootMod(const Montgomery& m, std::uint64_t p, std::uint64_t d, std::uint64_t& root)
{
    const SquareRootStart start = StartOf(p);
    const std::uint64_t w = m.Power(d, start.e);
    const std::uint64_t x = m.Multiply(d, w);
    return FinishSquareRoot(m, p, start.q, start.s, x, m.Multiply(x, w), root);
}

// Four powers base[i]^exponent[i] mod four different primes at once: the chains of
// multiplications are independent, so the processor overlaps them, where a single
// power waits for each product in turn. Right to left, with the multiplication into
// the result chosen without a branch.
constexpr int Lanes = 4;

void PowersOfLanes(const std::array<const Montgomery*, Lanes>& m, std::array<std::uint64_t, Lanes> base,
    std::array<std::uint64_t, Lanes> exponent, std::array<std::uint64_t, Lanes>& result)
{
    std::uint64_t all = 0;
    for (int i = 0; i < Lanes; ++i) {
        result[i] = m[i]->One();
        all |= exponent[i];
    }
    for (int bits = std::bit_width(all); bits > 0; --bits) {
        for (int i = 0; i < Lanes; ++i) {
            const std::uint64_t product = m[i]->Multiply(result[i], base[i]);
            result[i] = (exponent[i] & 1) != 0 ? product : result[i];
            base[i] = m[i]->Multiply(base[i], base[i]);
            exponent[i] >>= 1;
        }
    }
}

} // namespace

int RootsModPrime(const Quadratic& f, std::uint64_t p, std::array<std::uint64_t, 2>& roots)
{
    if (p == 2) {
        const bool even0 = ResidueMod(f.c, 2) == 0;
        const bool even1 = (ResidueMod(f.a, 2) + ResidueMod(f.b, 2) + ResidueMod(f.c, 2)) % 2 == 0;
        if (even0 && even1) {
            return EveryResidue;
        }
        roots[0] = even0 ? 0 : 1;
        return even0 || even1 ? 1 : 0;
    }
    const Montgomery m(p);
    const std::uint64_t a = m.From(ResidueMod(f.a, p));
    const std::uint64_t b = m.From(ResidueMod(f.b, p));
    const std::uint64_t c = m.From(ResidueMod(f.c, p));
    const auto negate = [p](std::uint64_t x) { return x == 0 ? 0 : p - x; };
    if (a == 0) {
        if (b == 0) {
            return c == 0 ? EveryResidue : 0;
        }
        roots[0] = m.To(m.Multiply(negate(c), m.Power(b, p - 2)));
        return 1;
    }
    const std::uint64_t four = m.From(4);
    const std::uint64_t discriminant = m.Add(m.Multiply(b, b), negate(m.Multiply(four, m.Multiply(a, c))));
    const std::uint64_t twoA = m.Add(a, a);
    const std::uint64_t inverse = f.a == 1 ? m.From((p + 1) / 2) : m.Power(twoA, p - 2);
    if (discriminant == 0) {
        roots[0] = m.To(m.Multiply(negate(b), inverse));
        return 1;
    }
    std::uint64_t root = 0;
    if (JacobiSymbol(m.To(discriminant), p) != 1 || !SquareRootMod(m, p, discriminant, root)) {
        return 0;
    }
    roots[0] = m.To(m.Multiply(m.Add(negate(b), root), inverse));
    roots[1] = m.To(m.Multiply(m.Add(negate(b), negate(root)), inverse));
    return 2;
}

void RootsOfOddPrimes(const Quadratic& f, const std::uint64_t* primes, std::size_t count, std::vector<PrimeRoot>& roots)
{
    for (std::size_t first = 0; first < count; first += Lanes) {
        std::array<Montgomery, Lanes> m{Montgomery(3), Montgomery(3), Montgomery(3), Montgomery(3)};
        std::array<const Montgomery*, Lanes> lanes{};
        std::array<std::uint64_t, Lanes> p{};
        std::array<std::uint64_t, Lanes> d{};
        std::array<std::uint64_t, Lanes> b{};
        std::array<std::uint64_t, Lanes> twoA{};
        std::array<std::uint64_t, Lanes> exponent{};
        std::array<SquareRootStart, Lanes> start{};
        const std::size_t used = std::min<std::size_t>(Lanes, count - first);
        for (std::size_t i = 0; i < Lanes; ++i) {
            p[i] = i < used ? primes[first + i] : 3; // idle lanes work on 3
            m[i] = Montgomery(p[i]);
            lanes[i] = &m[i];
            const auto negate = [&](std::uint64_t x) { return x == 0 ? 0 : p[i] - x; };
            const std::uint64_t a = m[i].From(ResidueMod(f.a, p[i]));
            b[i] = m[i].From(ResidueMod(f.b, p[i]));
            const std::uint64_t c = m[i].From(ResidueMod(f.c, p[i]));
            d[i] = m[i].Add(m[i].Multiply(b[i], b[i]), negate(m[i].Multiply(m[i].From(4), m[i].Multiply(a, c))));
            twoA[i] = m[i].Add(a, a);
            start[i] = StartOf(p[i]);
            exponent[i] = start[i].e;
        }
        std::array<std::uint64_t, Lanes> w{};
        PowersOfLanes(lanes, d, exponent, w);

        std::array<std::uint64_t, Lanes> inverse{};
        if (f.a == 1) {
            for (std::size_t i = 0; i < Lanes; ++i) {
                inverse[i] = m[i].From((p[i] + 1) / 2);
            }
        } else {
            std::array<std::uint64_t, Lanes> minusTwo{};
            for (std::size_t i = 0; i < Lanes; ++i) {
                minusTwo[i] = p[i] - 2;
            }
            PowersOfLanes(lanes, twoA, minusTwo, inverse);
        }
        for (std::size_t i = 0; i < used; ++i) {
            const Montgomery& mi = m[i];
            const auto negate = [&](std::uint64_t x) { return x == 0 ? 0 : p[i] - x; };
            if (d[i] == 0) {
                roots.push_back({p[i], mi.To(mi.Multiply(negate(b[i]), inverse[i]))});
                continue;
            }
            const std::uint64_t x = mi.Multiply(d[i], w[i]);
            std::uint64_t root = 0;
            if (!FinishSquareRoot(mi, p[i], start[i].q, start[i].s, x, mi.Multiply(x, w[i]), root)) {
                continue;
            }
            roots.push_back({p[i], mi.To(mi.Multiply(mi.Add(negate(b[i]), root), inverse[i]))});
            roots.push_back({p[i], mi.To(mi.Multiply(mi.Add(negate(b[i]), negate(root)), inverse[i]))});
        }
    }
}

bool AppendRootsModPrimes(
    const Quadratic& f, const QuadraticRoots* fast, std::vector<std::uint64_t>& primes, std::vector<PrimeRoot>& roots)
{
    // Primes dividing a take the general way; the others go four at a time.
    bool every = false;
    std::size_t kept = 0;
    for (const std::uint64_t p : primes) {
        if (f.a != 0 && f.a % static_cast<std::int64_t>(p) != 0) {
            primes[kept++] = p;
            continue;
        }
        std::array<std::uint64_t, 2> r{};
        const int count = RootsModPrime(f, p, r);
        if (count == EveryResidue) {
            every = true;
        }
        for (int i = 0; i < count; ++i) {
            roots.push_back({p, r[static_cast<std::size_t>(i)]});
        }
    }
    if (fast != nullptr) {
        fast->Append(primes.data(), kept, roots);
    } else {
        RootsOfOddPrimes(f, primes.data(), kept, roots);
    }
    return !every;
}

} // namespace varnik
