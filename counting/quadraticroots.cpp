// The roots of a quadratic modulo many large primes, one power each.
#include "quadraticroots.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "montgomery.h"

namespace varnik {

int JacobiSymbol(std::uint64_t a, std::uint64_t n)
{
    int sign = 1;
    a %= n;
    while (a != 0) {
        const int twos = std::countr_zero(a);
        a >>= twos;
        if ((twos & 1) != 0 && ((n & 7) == 3 || (n & 7) == 5)) {
            sign = -sign; // (2 / n) = -1
        }
        if (a < n) {
            std::swap(a, n);
            if ((a & 3) == 3 && (n & 3) == 3) {
                sign = -sign; // reciprocity
            }
        }
        a -= n;
    }
    return n == 1 ? sign : 0;
}

std::uint64_t InverseMod(std::uint64_t x, std::uint64_t p)
{
    std::int64_t r0 = static_cast<std::int64_t>(p);
    std::int64_t r1 = static_cast<std::int64_t>(x);
    std::int64_t t0 = 0;
    std::int64_t t1 = 1;
    while (r1 != 0) {
        const std::int64_t quotient = r0 / r1;
        r0 -= quotient * r1;
        std::swap(r0, r1);
        t0 -= quotient * t1;
        std::swap(t0, t1);
    }
    return static_cast<std::uint64_t>(t0 < 0 ? t0 + static_cast<std::int64_t>(p) : t0);
}

std::uint64_t ResidueMod(std::int64_t x, std::uint64_t p)
{
    const std::int64_t r = x % static_cast<std::int64_t>(p);
    return static_cast<std::uint64_t>(r < 0 ? r + static_cast<std::int64_t>(p) : r);
}

namespace {

constexpr std::int64_t LargestTable = std::int64_t{1} << 20;
constexpr std::uint64_t LargestInverseTable = 256; // |2a|: p t stays below 2^64 for p < 2^42
constexpr int Lanes = 4;

// Montgomery arithmetic modulo an odd p below 2^42, made with one division: Form
// multiplies by 2^64 mod p directly, which is exact in 64 bits for x below 2^22.
struct SmallModulus {
    explicit SmallModulus(std::uint64_t n) : n(n)
    {
        std::uint64_t inv = n; // n^-1 mod 2^64 by Newton's iteration, 3 bits correct at the start
        for (int i = 0; i < 5; ++i) {
            inv *= 2 - n * inv;
        }
        inverse = inv;
        one = (0 - n) % n;
    }
    std::uint64_t Form(std::uint64_t x) const // x < 2^22
    {
        return x <= 2 ? (x == 0 ? 0 : x == 1 ? one : Add(one, one)) : x * one % n; // no division for 0, 1, 2
    }
    std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) const
    {
        const WideProduct t = MultiplyWide(a, b);
        const std::uint64_t mnHigh = MultiplyWide(t.low * inverse, n).high;
        return t.high >= mnHigh ? t.high - mnHigh : t.high - mnHigh + n;
    }
    std::uint64_t Add(std::uint64_t a, std::uint64_t b) const
    {
        const std::uint64_t sum = a + b;
        return sum >= n ? sum - n : sum;
    }
    std::uint64_t Negate(std::uint64_t a) const { return a == 0 ? 0 : n - a; }

    std::uint64_t n;
    std::uint64_t inverse = 0;
    std::uint64_t one = 0;
};

// The quadratic residues mod each odd prime below 64, as bit masks: the non-residue
// z for a prime p = 1 mod 8 is the first of them where p mod z is not a square.
struct ResidueMasks {
    std::array<std::uint64_t, 64> mask{};
    constexpr ResidueMasks()
    {
        for (std::uint64_t z = 3; z < 64; z += 2) {
            for (std::uint64_t x = 0; x < z; ++x) {
                mask[z] |= std::uint64_t{1} << (x * x % z);
            }
        }
    }
};
constexpr ResidueMasks Residues;
constexpr std::array<std::uint64_t, 17> OddPrimes{3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

// A non-residue mod the prime p = 1 mod 4: 2 for p = 5 mod 8, else the least odd
// prime z with (z / p) = (p / z) = -1.
std::uint64_t NonResidueOf(std::uint64_t p)
{
    if ((p & 7) == 5) {
        return 2;
    }
    // The first few with constant divisors, which the compiler turns into products.
    if (((Residues.mask[3] >> (p % 3)) & 1) == 0) {
        return 3;
    }
    if (((Residues.mask[5] >> (p % 5)) & 1) == 0) {
        return 5;
    }
    if (((Residues.mask[7] >> (p % 7)) & 1) == 0) {
        return 7;
    }
    for (const std::uint64_t z : OddPrimes) {
        if (((Residues.mask[z] >> (p % z)) & 1) == 0) {
            return z;
        }
    }
    std::uint64_t z = 67;
    while (JacobiSymbol(z, p) != -1) {
        z += 2;
    }
    return z;
}


// base[i]^exponent[i] for every lane, right to left with the multiplication into the
// result chosen without a branch: the lanes' chains are independent, so the processor
// overlaps them.
template <int Count>
void Powers(const std::array<const SmallModulus*, Count>& m, std::array<std::uint64_t, Count> base,
    const std::array<std::uint64_t, Count>& exponent, std::array<std::uint64_t, Count>& result)
{
    std::uint64_t all = 0;
    for (int i = 0; i < Count; ++i) {
        result[i] = m[i]->one;
        all |= exponent[i];
    }
    for (int bit = 0, bits = std::bit_width(all); bit < bits; ++bit) {
        for (int i = 0; i < Count; ++i) {
            const std::uint64_t product = m[i]->Multiply(result[i], base[i]);
            result[i] = ((exponent[i] >> bit) & 1) != 0 ? product : result[i];
            base[i] = m[i]->Multiply(base[i], base[i]);
        }
    }
}

} // namespace

bool QuadraticRoots::Takes(const Quadratic& f)
{
    const auto small = [](std::int64_t x) { return x > -LargestCoefficient && x < LargestCoefficient; }; // no llabs(-2^63)
    if (f.a == 0 || !small(f.a) || !small(f.b)) {
        return false;
    }
    const Int128 d = static_cast<Int128>(f.b) * f.b - 4 * static_cast<Int128>(f.a) * f.c;
    return d != 0 && d < LargestCoefficient && d > -LargestCoefficient;
}

QuadraticRoots::QuadraticRoots(const Quadratic& f)
    : a_(f.a), b_(f.b), d_(static_cast<std::int64_t>(static_cast<Int128>(f.b) * f.b - 4 * static_cast<Int128>(f.a) * f.c))
{
    // 1 / m mod p for m = |2a| = (1 + p t) / m with t = -p^-1 mod m: a table of t by p mod m.
    const auto m = static_cast<std::uint64_t>(std::llabs(2 * f.a));
    if (m <= LargestInverseTable) {
        minusInverses_.assign(m, 0);
        for (std::uint64_t r = 1; r < m; ++r) {
            for (std::uint64_t t = 0; t < m; ++t) {
                if ((1 + r * t) % m == 0) {
                    minusInverses_[r] = static_cast<std::uint32_t>(t);
                    break;
                }
            }
        }
    }
    // D = +-u^2 or +-2u^2: square roots of 1, -1, 2 or -2 come from a single power.
    const auto squareRoot = [](std::int64_t n) {
        auto u = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
        while (u * u > n) {
            --u;
        }
        while ((u + 1) * (u + 1) <= n) {
            ++u;
        }
        return u * u == n ? u : 0;
    };
    const std::int64_t size = std::llabs(d_);
    if (const std::int64_t u = squareRoot(size); u != 0) {
        form_ = d_ > 0 ? Form::Square : Form::MinusSquare;
        u_ = u;
    } else if (const std::int64_t v = size % 2 == 0 ? squareRoot(size / 2) : 0; v != 0) {
        form_ = d_ > 0 ? Form::TwoSquare : Form::MinusTwoSquare;
        u_ = v;
    }
    if (size > LargestTable) {
        return;
    }
    // (D / p) depends on p mod |D| alone: the Jacobi symbol (D / n) of an odd n in p's class.
    symbol_.assign(static_cast<std::size_t>(size), 0);
    for (std::int64_t r = 0; r < size; ++r) {
        const std::int64_t n = (r & 1) != 0 ? r : r + size;
        if ((n & 1) != 0) { // (D / 1) = 1: the class of 1 has roots
            const auto odd = static_cast<std::uint64_t>(n);
            symbol_[static_cast<std::size_t>(r)] = static_cast<std::int8_t>(JacobiSymbol(ResidueMod(d_, odd), odd));
        }
    }
}

std::uint64_t QuadraticRoots::InverseOfTwoA(std::uint64_t p) const
{
    const auto m = static_cast<std::uint64_t>(std::llabs(2 * a_));
    std::uint64_t inverse = 0;
    if (minusInverses_.empty()) {
        inverse = InverseMod(m % p, p);
    } else {
        const bool power = (m & (m - 1)) == 0;
        const std::uint64_t t = minusInverses_[power ? p & (m - 1) : p % m];
        inverse = power ? (1 + p * t) >> std::countr_zero(m) : (1 + p * t) / m; // exact; p t < 2^42 2^8
    }
    return a_ > 0 ? inverse : p - inverse;
}

void QuadraticRoots::Append(const std::uint64_t* primes, std::size_t count, std::vector<PrimeRoot>& roots) const
{
    const auto size = static_cast<std::uint64_t>(std::llabs(d_));
    // Sorted by how the square root is found: p = 3 mod 4 apart from p = 1 mod 4.
    std::vector<std::uint64_t> three;
    std::vector<std::uint64_t> one;
    three.reserve(count / 2);
    one.reserve(count / 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t p = primes[i];
        if (p <= size && size % p == 0) { // p | D: the one root -b / 2a
            const std::uint64_t twoA = ResidueMod(2 * a_, p);
            const UInt128 product = static_cast<UInt128>(ResidueMod(-b_, p)) * InverseMod(twoA, p);
            roots.push_back({p, static_cast<std::uint64_t>(product % p)});
            continue;
        }
        const int symbol = symbol_.empty() ? JacobiSymbol(ResidueMod(d_, p), p)
            : (size & (size - 1)) == 0   ? symbol_[p & (size - 1)] // D = -4, +-8, -16: no division
                                         : symbol_[p % size];
        if (symbol == 1) {
            ((p & 3) == 3 ? three : one).push_back(p);
        }
    }
    const auto finish = [&](const SmallModulus& m, std::uint64_t root) {
        const std::uint64_t p = m.n;
        // 1 / 2a, plain: the product of a Montgomery form with it leaves the form.
        const std::uint64_t inverse = InverseOfTwoA(p);
        std::uint64_t minusB = b_ == 0 ? 0 : m.Form(static_cast<std::uint64_t>(std::llabs(b_)));
        minusB = b_ > 0 ? m.Negate(minusB) : minusB;
        roots.push_back({p, m.Multiply(m.Add(minusB, root), inverse)});
        roots.push_back({p, m.Multiply(m.Add(minusB, m.Negate(root)), inverse)});
    };
    const auto discriminant = [&](const SmallModulus& m) {
        const std::uint64_t d = m.Form(size);
        return d_ < 0 ? m.Negate(d) : d;
    };

    // One power per prime, eight primes side by side: base and exponent from the
    // prime, the square root of D from the power.
    const auto onePower = [&](const std::vector<std::uint64_t>& list, auto baseAndExponent, auto squareRoot) {
        constexpr int Wide = 2 * Lanes;
        for (std::size_t first = 0; first < list.size(); first += Wide) {
            const std::size_t used = std::min<std::size_t>(Wide, list.size() - first);
            std::array<SmallModulus, Wide> m{SmallModulus(3), SmallModulus(3), SmallModulus(3), SmallModulus(3),
                SmallModulus(3), SmallModulus(3), SmallModulus(3), SmallModulus(3)};
            std::array<const SmallModulus*, Wide> lanes{};
            std::array<std::uint64_t, Wide> base{};
            std::array<std::uint64_t, Wide> exponent{};
            for (std::size_t i = 0; i < used; ++i) { // idle lanes work on 3: 1^0
                m[i] = SmallModulus(list[first + i]);
                baseAndExponent(m[i], base[i], exponent[i]);
            }
            for (std::size_t i = 0; i < Wide; ++i) {
                lanes[i] = &m[i];
                base[i] = i < used ? base[i] : m[i].one;
            }
            std::array<std::uint64_t, Wide> power{};
            Powers<Wide>(lanes, base, exponent, power);
            for (std::size_t i = 0; i < used; ++i) {
                finish(m[i], squareRoot(m[i], power[i]));
            }
        }
    };
    // p = 3 mod 4: D^((p+1)/4).
    onePower(
        three,
        [&](const SmallModulus& m, std::uint64_t& base, std::uint64_t& exponent) {
            base = discriminant(m);
            exponent = (m.n + 1) / 4;
        },
        [](const SmallModulus&, std::uint64_t power) { return power; });
    if (form_ == Form::Square) { // sqrt D = u, for every prime
        for (const std::uint64_t p : one) {
            const SmallModulus m(p);
            finish(m, m.Form(static_cast<std::uint64_t>(u_)));
        }
        return;
    }
    if (form_ == Form::MinusSquare) { // sqrt(-u^2) = u i, i = z^((p-1)/4) a square root of -1
        // p = 5 mod 8: z = 2, where left to right a step is a square and at most a doubling.
        std::vector<std::uint64_t> five;
        std::erase_if(one, [&](std::uint64_t p) { return (p & 7) == 5 && (five.push_back(p), true); });
        constexpr int Wide = 2 * Lanes;
        for (std::size_t first = 0; first < five.size(); first += Wide) {
            const std::size_t used = std::min<std::size_t>(Wide, five.size() - first);
            std::array<SmallModulus, Wide> m{SmallModulus(5), SmallModulus(5), SmallModulus(5), SmallModulus(5),
                SmallModulus(5), SmallModulus(5), SmallModulus(5), SmallModulus(5)};
            std::array<std::uint64_t, Wide> exponent{};
            std::array<std::uint64_t, Wide> power{};
            int bits = 0;
            for (std::size_t i = 0; i < used; ++i) {
                m[i] = SmallModulus(five[first + i]);
                exponent[i] = (m[i].n - 1) / 4;
                bits = std::max(bits, static_cast<int>(std::bit_width(exponent[i])));
            }
            for (std::size_t i = 0; i < Wide; ++i) {
                power[i] = m[i].one;
            }
            for (int bit = bits - 1; bit >= 0; --bit) {
                for (std::size_t i = 0; i < Wide; ++i) {
                    const std::uint64_t square = m[i].Multiply(power[i], power[i]);
                    const std::uint64_t doubled = m[i].Add(square, square);
                    power[i] = ((exponent[i] >> bit) & 1) != 0 ? doubled : square;
                }
            }
            for (std::size_t i = 0; i < used; ++i) {
                finish(m[i], m[i].Multiply(power[i], m[i].Form(static_cast<std::uint64_t>(u_))));
            }
        }
        onePower(
            one,
            [&](const SmallModulus& m, std::uint64_t& base, std::uint64_t& exponent) {
                const std::uint64_t z = NonResidueOf(m.n);
                base = z == 2 ? m.Add(m.one, m.one) : m.Form(z);
                exponent = (m.n - 1) / 4;
            },
            [&](const SmallModulus& m, std::uint64_t i) { return m.Multiply(i, m.Form(static_cast<std::uint64_t>(u_))); });
        return;
    }
    if (form_ == Form::TwoSquare || form_ == Form::MinusTwoSquare) {
        // p = 1 mod 8 (the others are p = 3 mod 4): zeta = z^((p-1)/8) is a primitive 8th
        // root of 1, and (zeta -+ zeta^3)^2 = +-2.
        onePower(
            one,
            [&](const SmallModulus& m, std::uint64_t& base, std::uint64_t& exponent) {
                base = m.Form(NonResidueOf(m.n));
                exponent = (m.n - 1) / 8;
            },
            [&](const SmallModulus& m, std::uint64_t zeta) {
                const std::uint64_t cube = m.Multiply(zeta, m.Multiply(zeta, zeta));
                const std::uint64_t root = form_ == Form::TwoSquare ? m.Add(zeta, m.Negate(cube)) : m.Add(zeta, cube);
                return m.Multiply(root, m.Form(static_cast<std::uint64_t>(u_)));
            });
        return;
    }

    // p = 1 mod 4: Tonelli–Shanks, p - 1 = q 2^s, D^e and z^e (e = (q-1)/2) side by side.
    for (std::size_t first = 0; first < one.size(); first += Lanes) {
        const std::size_t used = std::min<std::size_t>(Lanes, one.size() - first);
        std::array<SmallModulus, 2 * Lanes> m{SmallModulus(5), SmallModulus(5), SmallModulus(5), SmallModulus(5),
            SmallModulus(5), SmallModulus(5), SmallModulus(5), SmallModulus(5)};
        std::array<const SmallModulus*, 2 * Lanes> lanes{};
        std::array<std::uint64_t, 2 * Lanes> base{};
        std::array<std::uint64_t, 2 * Lanes> exponent{};
        std::array<int, Lanes> s{};
        for (std::size_t i = 0; i < Lanes; ++i) {
            const std::uint64_t p = i < used ? one[first + i] : 5; // idle lanes work on 5
            m[i] = SmallModulus(p);
            m[Lanes + i] = m[i];
            lanes[i] = &m[i];
            lanes[Lanes + i] = &m[Lanes + i];
            s[i] = std::countr_zero(p - 1);
            exponent[i] = (((p - 1) >> s[i]) - 1) / 2;
            exponent[Lanes + i] = exponent[i];
            base[i] = discriminant(m[i]);
            const std::uint64_t z = NonResidueOf(p);
            base[Lanes + i] = z == 2 ? m[i].Add(m[i].one, m[i].one) : m[i].Form(z);
        }
        std::array<std::uint64_t, 2 * Lanes> power{};
        Powers<2 * Lanes>(lanes, base, exponent, power);
        for (std::size_t i = 0; i < used; ++i) {
            const SmallModulus& mi = m[i];
            std::uint64_t x = mi.Multiply(base[i], power[i]); // D^((q+1)/2)
            std::uint64_t t = mi.Multiply(x, power[i]);       // D^q, of order 2^j, j < s
            std::uint64_t c = mi.Multiply(base[Lanes + i], mi.Multiply(power[Lanes + i], power[Lanes + i])); // z^q
            int levels = s[i];
            while (t != mi.one) {
                int least = 0; // the least i with t^(2^i) = 1
                for (std::uint64_t tt = t; tt != mi.one; tt = mi.Multiply(tt, tt)) {
                    ++least;
                }
                std::uint64_t b = c;
                for (int j = 0; j < levels - least - 1; ++j) {
                    b = mi.Multiply(b, b);
                }
                x = mi.Multiply(x, b);
                c = mi.Multiply(b, b);
                t = mi.Multiply(t, c);
                levels = least;
            }
            finish(mi, x);
        }
    }
}

} // namespace varnik
