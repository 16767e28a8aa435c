// How many values of a polynomial over a range of k are prime, by a sieve over k.
#include "polynomialsieve.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <primesieve.hpp>

#include "montgomery.h"
#include "quadraticroots.h"
#include "primality.h"
#include "sievingprimes.h"
#include "survivorproofs.h"
#include "workshare.h"

namespace varnik {

namespace {

constexpr std::int64_t BlockK = std::int64_t{1} << 21;            // k per block: 256 KiB of bits, in the cache
constexpr std::int64_t BlocksPerPiece = 8;                        // blocks a thread takes at a time
constexpr std::uint64_t SmallPrimeBound = std::uint64_t{1} << 21; // primes below keep their roots
constexpr int RoundPieces = 16;
// The numbers of one piece of a round of large primes: libprimesieve takes some
// milliseconds to start near 10^12 (its own sieving primes), so the pieces grow with
// the primes, from 2^20 to 2^26 numbers; and the pieces of a round, so that a round
// spans at most 2^27 numbers there (its roots some 80 MB).
std::uint64_t PieceNumbers(std::uint64_t low) { return std::clamp<std::uint64_t>(low >> 14, 1 << 20, 1 << 26); }
int PiecesOfRound(std::uint64_t low)
{
    return static_cast<int>(std::clamp<std::uint64_t>((std::uint64_t{1} << 27) / PieceNumbers(low), 1, RoundPieces));
}
// Far enough for the full sieve of 2k^2 - 1 to k = 10^12 (values to 2 * 10^24): testing
// the survivors of a shorter one costs IsPrime128's 13 bases on every prime, some 19 us
// each near 10^24, five times what sieving on to the square root costs there.
constexpr std::uint64_t LargestSieveBound = std::uint64_t{1} << 42;
// What a sieve to a bound costs beside crossing off, for choosing how far to sieve, in
// seconds measured on this project's machine (bench/README.md, "Counting"): making each
// prime up to the bound, finding its roots and crossing off with it, again in each
// window (some 140 ns a prime: 62 s for the primes below 10^10 sieving 2^27 j of
// k^2 + 1 near 10^10, 581 s for those below 10^11 sieving 4.55 * 10^9 j near 10^11),
// then a modular power for each survivor above the bound's square
// (1.8 us near 2^80, 0.4 us below 2^64), thirteen for a prime by the strong tests
// (seven below 2^64) and about 1.8 with a proof. A share of about
// C e^-gamma / ln(bound) of the values survives the sieve (Mertens).
struct SieveCosts {
    double sievedTerms = 0;
    double windows = 1;
    double constant = 1; // C of the sieved values (twice f's for one class of k mod 2)
    double logValue = 1; // ln of the largest value
    bool wide = false;   // values past 2^64

    double Sieving(std::uint64_t bound) const
    {
        const auto b = static_cast<double>(bound);
        return windows * 140e-9 * b / std::log(b);
    }
    double Primes() const { return sievedTerms * constant / logValue; }
    double Survivors(std::uint64_t bound) const
    {
        const double share = constant * 0.5615 / std::log(static_cast<double>(bound));
        return sievedTerms * std::clamp(share, constant / logValue, 1.0);
    }
    double Power() const { return wide ? 1.8e-6 : 0.4e-6; }
    double Tests(std::uint64_t bound) const { return Power() * (Survivors(bound) + (wide ? 12 : 6) * Primes()); }
    double Proofs(std::uint64_t bound) const { return Power() * (Survivors(bound) + 0.8 * Primes()); }
};

constexpr std::int64_t LargestWindowK = std::int64_t{1} << 36; // far beyond any memory cap
constexpr int MostThreads = 64;
constexpr std::size_t BytesBesideWindow = std::size_t{192} << 20; // the small roots, a round's large ones, the expected count
constexpr std::size_t BytesPerThread = std::size_t{4} << 20;
constexpr std::int64_t CellsPerPiece = 256;

// f(k) exactly whenever |f(k)| < 2^127: computed modulo 2^128, where no intermediate
// overflow can spoil a result that fits.
Int128 Value(const Quadratic& f, std::int64_t k)
{
    const auto kk = static_cast<UInt128>(static_cast<Int128>(k));
    const UInt128 sum = static_cast<UInt128>(static_cast<Int128>(f.a)) * kk * kk
        + static_cast<UInt128>(static_cast<Int128>(f.b)) * kk + static_cast<UInt128>(static_cast<Int128>(f.c));
    return static_cast<Int128>(sum);
}

// f(k) with every step checked; false when a step leaves the 128-bit range or |f(k)| >= 2^127 - 2^63.
bool CheckedValue(const Quadratic& f, std::int64_t k, Int128& value)
{
    Int128 square;
    Int128 quadratic;
    Int128 linear;
    Int128 sum;
    if (__builtin_mul_overflow(static_cast<Int128>(k), static_cast<Int128>(k), &square)
        || __builtin_mul_overflow(square, static_cast<Int128>(f.a), &quadratic)
        || __builtin_mul_overflow(static_cast<Int128>(k), static_cast<Int128>(f.b), &linear)
        || __builtin_add_overflow(quadratic, linear, &sum)
        || __builtin_add_overflow(sum, static_cast<Int128>(f.c), &value)) {
        return false;
    }
    const Int128 bound = (Int128{1} << 126) - (Int128{1} << 63) + (Int128{1} << 126); // 2^127 - 2^63
    return value < bound && value > -bound;
}

// The k where the smallest and the largest value of f over first..last can lie: the ends
// and the integers next to the vertex. Between them f is monotone.
std::array<std::int64_t, 4> Candidates(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    std::array<std::int64_t, 4> k{first, last, first, last};
    if (f.a != 0) {
        const Int128 numerator = -static_cast<Int128>(f.b);
        const Int128 denominator = 2 * static_cast<Int128>(f.a);
        Int128 vertex = numerator / denominator; // rounded towards zero; the next one up is checked too
        if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
            --vertex;
        }
        k[2] = static_cast<std::int64_t>(std::clamp<Int128>(vertex, first, last));
        k[3] = static_cast<std::int64_t>(std::clamp<Int128>(vertex + 1, first, last));
    }
    return k;
}

struct Bounds {
    Int128 smallest;
    Int128 largest;
};

Bounds ValueBounds(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    Bounds bounds{Value(f, first), Value(f, first)};
    for (const std::int64_t k : Candidates(f, first, last)) {
        const Int128 v = Value(f, k);
        bounds.smallest = std::min(bounds.smallest, v);
        bounds.largest = std::max(bounds.largest, v);
    }
    return bounds;
}

std::uint64_t SquareRoot(UInt128 n)
{
    auto root = static_cast<UInt128>(std::sqrt(static_cast<long double>(n)));
    while (root * root > n) {
        --root;
    }
    while ((root + 1) * (root + 1) <= n) {
        ++root;
    }
    return static_cast<std::uint64_t>(root);
}

std::uint64_t Residue(std::int64_t x, std::uint64_t p)
{
    const Int128 r = static_cast<Int128>(x) % static_cast<Int128>(p);
    return static_cast<std::uint64_t>(r < 0 ? r + static_cast<Int128>(p) : r);
}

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

constexpr int EveryResidue = -1;

// The k mod p (0 <= k < p) with p | f(k): their count (0, 1 or 2) with the roots in
// roots, or EveryResidue when p divides every value.
int RootsModPrime(const Quadratic& f, std::uint64_t p, std::array<std::uint64_t, 2>& roots)
{
    if (p == 2) {
        const bool even0 = Residue(f.c, 2) == 0;
        const bool even1 = (Residue(f.a, 2) + Residue(f.b, 2) + Residue(f.c, 2)) % 2 == 0;
        if (even0 && even1) {
            return EveryResidue;
        }
        roots[0] = even0 ? 0 : 1;
        return even0 || even1 ? 1 : 0;
    }
    const Montgomery m(p);
    const std::uint64_t a = m.From(Residue(f.a, p));
    const std::uint64_t b = m.From(Residue(f.b, p));
    const std::uint64_t c = m.From(Residue(f.c, p));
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

void ClearBit(std::vector<std::uint64_t>& bits, std::uint64_t i) { bits[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }
bool Bit(const std::vector<std::uint64_t>& bits, std::uint64_t i) { return ((bits[i >> 6] >> (i & 63)) & 1) != 0; }

struct SmallRoot {
    std::uint32_t p;
    std::uint32_t r;
};

using LargeRoot = PrimeRoot;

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

// The roots of f modulo each of primes (odd, none dividing the leading coefficient a
// != 0), appended to roots as (p, r), four primes at a time; the same roots as
// RootsModPrime.
void RootsOfOddPrimes(const Quadratic& f, const std::uint64_t* primes, std::size_t count, std::vector<LargeRoot>& roots)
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
            const std::uint64_t a = m[i].From(Residue(f.a, p[i]));
            b[i] = m[i].From(Residue(f.b, p[i]));
            const std::uint64_t c = m[i].From(Residue(f.c, p[i]));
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

// The offset from start to the first k >= start with k = r mod p.
std::uint64_t FirstOffset(std::int64_t start, std::uint64_t p, std::uint64_t r)
{
    const std::uint64_t s = static_cast<std::uint64_t>(start) % p;
    return r >= s ? r - s : r + p - s;
}

double InverseLog(double value) { return 1 / std::log(value); }

// Sum of 1 / ln f(k) over first..last where f(k) >= 2 (see CountPrimeValues).
double CellInverseLogs(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    const Bounds around = ValueBounds(f, first - 1, last + 1);
    if (around.smallest >= 64 && around.largest <= 2 * around.smallest) {
        static constexpr std::array<double, 4> nodes{
            0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
        static constexpr std::array<double, 4> weights{
            0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
        const auto fx = [&f](double x) {
            return (static_cast<double>(f.a) * x + static_cast<double>(f.b)) * x + static_cast<double>(f.c);
        };
        const auto slope = [&f](double x) { return 2 * static_cast<double>(f.a) * x + static_cast<double>(f.b); };
        const double low = static_cast<double>(first) - 0.5;
        const double high = static_cast<double>(last) + 0.5;
        const double middle = (low + high) / 2;
        const double half = (high - low) / 2;
        double integral = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            integral
                += weights[i] * (InverseLog(fx(middle - half * nodes[i])) + InverseLog(fx(middle + half * nodes[i])));
        }
        integral *= half;
        const auto derivative = [&](double x) {
            const double logValue = std::log(fx(x));
            return -slope(x) / (fx(x) * logValue * logValue);
        };
        return integral - (derivative(high) - derivative(low)) / 24;
    }
    double sum = 0;
    for (std::int64_t k = first;; ++k) {
        const Int128 v = Value(f, k);
        if (v >= 2) {
            sum += InverseLog(static_cast<double>(v));
        }
        if (k == last) {
            break;
        }
    }
    return sum;
}

// A cell's share of the expected count: constant / ln f(k) summed over its k,
// each value's share capped at 1, since no value is prime with a probability
// above 1. The estimate passes 1 only where ln f(k) < constant, that is for
// values below e^constant, near the start of a range; a cell whose values all
// lie above that is summed as it always was.
double CellExpected(const Quadratic& f, std::int64_t first, std::int64_t last, double constant)
{
    const Bounds around = ValueBounds(f, first, last);
    if (around.smallest >= 2 && constant * InverseLog(static_cast<double>(around.smallest)) <= 1) {
        return constant * CellInverseLogs(f, first, last);
    }
    double uncapped = 0; // the sum of 1 / ln f(k) over the values the cap leaves alone
    double capped = 0;   // how many values count 1
    for (std::int64_t k = first;; ++k) {
        const Int128 v = Value(f, k);
        if (v >= 2) {
            const double inverse = InverseLog(static_cast<double>(v));
            if (constant * inverse > 1) {
                ++capped;
            } else {
                uncapped += inverse;
            }
        }
        if (k == last) {
            break;
        }
    }
    if (capped == 0) {
        return constant * CellInverseLogs(f, first, last); // the cap does not bind: the sum as it always was
    }
    return constant * uncapped + capped;
}

Int128 ExpectedUnits(const Quadratic& f, KRange range, double constant, int threads)
{
    if (constant == 0) {
        return 0;
    }
    const std::int64_t firstCell = range.first / ExpectedCellTerms;
    const std::int64_t cells = range.last / ExpectedCellTerms - firstCell + 1;
    const std::int64_t pieces = (cells + CellsPerPiece - 1) / CellsPerPiece;
    std::vector<Int128> units(static_cast<std::size_t>(pieces), 0);
    SharePieces(pieces, threads, [&](std::int64_t piece) {
        Int128 sum = 0;
        for (std::int64_t cell = firstCell + piece * CellsPerPiece;
             cell < std::min(firstCell + cells, firstCell + (piece + 1) * CellsPerPiece); ++cell) {
            const std::int64_t low = std::max(range.first, cell * ExpectedCellTerms);
            const std::int64_t high = std::min(range.last, cell * ExpectedCellTerms + ExpectedCellTerms - 1);
            sum += static_cast<Int128>(std::llround(CellExpected(f, low, high, constant) * ExpectedUnitsPerOne));
        }
        units[static_cast<std::size_t>(piece)] = sum;
    });
    Int128 total = 0;
    for (const Int128 u : units) {
        total += u;
    }
    return total;
}

// The sieve itself, window by window.
class PolynomialSieve {
public:
    // kPerTerm: how many k of the count a term of range stands for (2 when it is one
    // class of k mod 2), so that how far to sieve is decided on the count's length;
    // constant: f's Hardy–Littlewood constant, for the share of the values that are prime.
    PolynomialSieve(const Quadratic& f, KRange range, int threads, std::size_t memoryBytes,
        const std::function<void(double)>& progress, double constant, std::int64_t kPerTerm = 1)
        : f_(f), range_(range), threads_(std::clamp(threads, 1, MostThreads)), progress_(progress)
    {
        Int128 largest = 0;
        ValuesBelow2To127(f, range, largest);
        const std::uint64_t fullBound = largest >= 4 ? SquareRoot(static_cast<UInt128>(largest)) : 1;
        const std::int64_t terms = (range.last - range.first + 1) * kPerTerm;
        const std::size_t fixed = BytesBesideWindow + static_cast<std::size_t>(threads_) * BytesPerThread;
        const std::size_t windowBytes = memoryBytes > fixed + BlockK / 8 ? memoryBytes - fixed : BlockK / 8;
        windowK_ = std::min<std::int64_t>(
            LargestWindowK, std::max<std::int64_t>(1, static_cast<std::int64_t>(windowBytes * 8 / BlockK)) * BlockK);
        windowK_ = std::min(windowK_, (range.last - range.first + 1 + BlockK - 1) / BlockK * BlockK);

        const std::uint64_t tested
            = std::max<std::uint64_t>(std::uint64_t{1} << 16, 16 * static_cast<std::uint64_t>(terms));
        bound_ = std::min(fullBound, LargestSieveBound);
        if (tested < bound_) {
            // Far out for the range's length: the sieve to the square root, or a shorter
            // one with the survivors tested or proven, whichever costs least.
            SieveCosts costs;
            costs.sievedTerms = static_cast<double>(range.last - range.first + 1);
            costs.windows = static_cast<double>((range.last - range.first) / windowK_ + 1);
            costs.constant = std::max(constant, 0.1) * static_cast<double>(kPerTerm);
            costs.logValue = std::log(static_cast<double>(largest));
            costs.wide = largest >> 64 != 0;
            proofs_ = SurvivorProofs::For(f, range.first, range.last);
            const double full = fullBound <= LargestSieveBound ? costs.Sieving(fullBound) : HUGE_VAL;
            const double tests = costs.Sieving(tested) + costs.Tests(tested);
            const std::uint64_t proved = std::min(tested, ProvedSieveBound);
            const double proofs = proofs_ ? costs.Sieving(proved) + costs.Proofs(proved) : HUGE_VAL;
            if (proofs < std::min(full, tests)) {
                bound_ = proved;
            } else {
                proofs_.reset();
                if (tests < full) {
                    bound_ = tested;
                }
            }
        }
        full_ = bound_ == fullBound;
        if (full_) {
            proofs_.reset();
        }
        boundSquared_ = static_cast<UInt128>(bound_) * bound_;
        if (QuadraticRoots::Takes(f)) {
            quadraticRoots_.emplace(f);
        }
        std::vector<std::uint64_t> small;
        PrimesBetween(2, std::min(bound_ + 1, SmallPrimeBound), SmallPrimes(), small);
        for (const std::uint64_t p : small) {
            std::array<std::uint64_t, 2> roots{};
            const int count = RootsModPrime(f, p, roots);
            if (count == EveryResidue) {
                everyComposite_ = true;
            }
            for (int i = 0; i < count; ++i) {
                smallRoots_.push_back({static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(roots[i])});
            }
        }
    }

    void Run(std::uint64_t& primes, std::uint64_t& values)
    {
        const std::int64_t windows = (range_.last - range_.first) / windowK_ + 1;
        bits_.assign(static_cast<std::size_t>(windowK_ / 64), 0);
        for (std::int64_t w = 0; w < windows; ++w) {
            start_ = range_.first + w * windowK_;
            length_ = std::min(windowK_, range_.last - start_ + 1);
            std::fill(bits_.begin(), bits_.end(), ~std::uint64_t{0});
            if (length_ % 64 != 0) {
                bits_[static_cast<std::size_t>(length_ / 64)] = (std::uint64_t{1} << (length_ % 64)) - 1;
            }
            std::fill(bits_.begin() + (length_ + 63) / 64, bits_.end(), 0);
            const auto report = [&](double share) {
                if (progress_) {
                    progress_((static_cast<double>(w) + share) / static_cast<double>(windows));
                }
            };
            if (!everyComposite_) {
                CrossSmall();
                report(0.1);
            }
            for (std::uint64_t low = SmallPrimeBound, high = 0; low <= bound_ && !everyComposite_; low = high) {
                high = std::min(bound_ + 1, low + PieceNumbers(low) * static_cast<std::uint64_t>(PiecesOfRound(low)));
                CrossLarge(low, high);
                report(0.1 + 0.8 * static_cast<double>(low - SmallPrimeBound) / static_cast<double>(bound_));
            }
            if (everyComposite_) {
                std::fill(bits_.begin(), bits_.end(), 0);
            }
            Tally(primes, values);
            report(1);
        }
    }

private:
    std::int64_t Pieces() const { return (length_ + BlockK * BlocksPerPiece - 1) / (BlockK * BlocksPerPiece); }

    void CrossSmall()
    {
        SharePieces(Pieces(), threads_, [&](std::int64_t piece) {
            const std::int64_t pieceStart = piece * BlockK * BlocksPerPiece;
            std::vector<std::uint64_t> next(smallRoots_.size());
            for (std::size_t i = 0; i < smallRoots_.size(); ++i) {
                next[i] = FirstOffset(start_ + pieceStart, smallRoots_[i].p, smallRoots_[i].r);
            }
            for (std::int64_t block = pieceStart; block < std::min(length_, pieceStart + BlockK * BlocksPerPiece);
                 block += BlockK) {
                const auto size = static_cast<std::uint64_t>(std::min(BlockK, length_ - block));
                const auto base = static_cast<std::uint64_t>(block);
                for (std::size_t i = 0; i < smallRoots_.size(); ++i) {
                    const std::uint64_t p = smallRoots_[i].p;
                    std::uint64_t j = next[i];
                    for (; j < size; j += p) {
                        ClearBit(bits_, base + j);
                    }
                    next[i] = j - size;
                }
            }
        });
    }

    void CrossLarge(std::uint64_t low, std::uint64_t high)
    {
        std::vector<std::vector<LargeRoot>>& roots = largeRoots_;
        const int pieces = PiecesOfRound(low);
        roots.resize(RoundPieces);
        for (int piece = pieces; piece < RoundPieces; ++piece) {
            roots[static_cast<std::size_t>(piece)].clear();
        }
        std::atomic<bool> every{false};
        const std::uint64_t step = (high - low + static_cast<std::uint64_t>(pieces) - 1) / static_cast<std::uint64_t>(pieces);
        SharePieces(pieces, threads_, [&](std::int64_t piece) {
            std::vector<LargeRoot>& mine = roots[static_cast<std::size_t>(piece)];
            mine.clear();
            const std::uint64_t from = low + static_cast<std::uint64_t>(piece) * step;
            const std::uint64_t to = std::min(high, from + step);
            if (from >= to) {
                return;
            }
            std::vector<std::uint64_t> primes;
            primesieve::generate_primes(from, to - 1, &primes); // 5 times the speed of PrimesBetween here
            // Primes dividing a take the general way; the others go four at a time.
            std::size_t kept = 0;
            for (const std::uint64_t p : primes) {
                if (f_.a != 0 && f_.a % static_cast<std::int64_t>(p) != 0) {
                    primes[kept++] = p;
                    continue;
                }
                std::array<std::uint64_t, 2> r{};
                const int count = RootsModPrime(f_, p, r);
                if (count == EveryResidue) {
                    every = true;
                }
                for (int i = 0; i < count; ++i) {
                    mine.push_back({p, r[static_cast<std::size_t>(i)]});
                }
            }
            if (quadraticRoots_) {
                quadraticRoots_->Append(primes.data(), kept, mine);
            } else {
                RootsOfOddPrimes(f_, primes.data(), kept, mine);
            }
        });
        if (every) {
            everyComposite_ = true;
            return;
        }
        // Slices of whole blocks, one per thread, so no two threads touch one word.
        const std::int64_t blocks = (length_ + BlockK - 1) / BlockK;
        const std::int64_t slices = std::min<std::int64_t>(threads_, blocks);
        SharePieces(slices, threads_, [&](std::int64_t slice) {
            const std::int64_t from = blocks * slice / slices * BlockK;
            const std::int64_t to = std::min(length_, blocks * (slice + 1) / slices * BlockK);
            const auto size = static_cast<std::uint64_t>(to - from);
            for (const std::vector<LargeRoot>& list : roots) {
                for (const LargeRoot& root : list) {
                    for (std::uint64_t j = FirstOffset(start_ + from, root.p, root.r); j < size; j += root.p) {
                        ClearBit(bits_, static_cast<std::uint64_t>(from) + j);
                    }
                }
            }
        });
    }

    // Counts the window's values and primes, block by block.
    void Tally(std::uint64_t& primes, std::uint64_t& values)
    {
        const std::int64_t blocks = (length_ + BlockK - 1) / BlockK;
        std::vector<std::array<std::uint64_t, 2>> counts(static_cast<std::size_t>(blocks));
        SharePieces(blocks, threads_, [&](std::int64_t block) {
            const std::int64_t from = block * BlockK;
            const std::int64_t to = std::min(length_, from + BlockK);
            const Bounds bounds = ValueBounds(f_, start_ + from, start_ + to - 1);
            std::uint64_t p = 0;
            std::uint64_t v = 0;
            if (bounds.smallest >= 2 && bounds.smallest > static_cast<Int128>(bound_)
                && (full_ || static_cast<UInt128>(bounds.largest) <= boundSquared_)) {
                v = static_cast<std::uint64_t>(to - from);
                for (std::int64_t word = from / 64; word < (to + 63) / 64; ++word) {
                    p += static_cast<std::uint64_t>(std::popcount(bits_[static_cast<std::size_t>(word)]));
                }
            } else if (proofs_ && static_cast<UInt128>(bounds.smallest) > boundSquared_ && bounds.smallest > 0) {
                v = static_cast<std::uint64_t>(to - from);
                p = proofs_->CountPrimes(bits_.data(), start_, from, to);
            } else {
                for (std::int64_t i = from; i < to; ++i) {
                    const Int128 value = Value(f_, start_ + i);
                    if (value < 2) {
                        continue;
                    }
                    ++v;
                    bool prime = false;
                    if (value <= static_cast<Int128>(bound_)) {
                        prime = IsPrime64(static_cast<std::uint64_t>(value)); // f(k) = p itself among them
                    } else if (Bit(bits_, static_cast<std::uint64_t>(i))) {
                        prime = full_ || static_cast<UInt128>(value) <= boundSquared_
                            || IsPrime128(static_cast<UInt128>(value));
                    }
                    p += prime ? 1 : 0;
                }
            }
            counts[static_cast<std::size_t>(block)] = {p, v};
        });
        for (const auto& [p, v] : counts) {
            primes += p;
            values += v;
        }
    }

    Quadratic f_;
    KRange range_;
    int threads_;
    std::function<void(double)> progress_;
    std::uint64_t bound_ = 0; // the sieving primes' bound S
    bool full_ = false;       // S = isqrt(max f): survivors above S are prime
    UInt128 boundSquared_ = 0;
    bool everyComposite_ = false; // a prime up to S divides every value
    std::int64_t windowK_ = 0;
    std::vector<SmallRoot> smallRoots_;
    std::optional<QuadraticRoots> quadraticRoots_; // the large primes' roots, for the polynomials it takes
    std::optional<SurvivorProofs> proofs_;         // survivors above S^2 proven, for f whose f - 1 splits
    std::vector<std::vector<LargeRoot>> largeRoots_;
    std::vector<std::uint64_t> bits_; // bit i: start_ + i survives so far
    std::int64_t start_ = 0;
    std::int64_t length_ = 0;
};

// The class of k mod 2 whose values are all even, for an f with HalvesByParity.
int EvenClass(const Quadratic& f) { return Residue(f.c, 2) == 0 ? 0 : 1; }

// From this many terms on, a count of an f whose values are even in one class of k mod
// 2 sieves the other class alone (see HalvesByParity); below, the second sieve's start
// would cost more than it saves.
constexpr std::int64_t HalvingTerms = std::int64_t{1} << 20;

void CheckRange(const Quadratic& f, KRange range)
{
    if (range.first < 0 || range.last < range.first) {
        throw std::invalid_argument("count-k needs 0 <= A <= B");
    }
    if (range.last - range.first >= MaxCountTerms) {
        throw std::invalid_argument("count-k " + std::to_string(range.first) + ".." + std::to_string(range.last)
            + " has too many terms: at most 10000000000");
    }
    Int128 largest = 0;
    if (!ValuesBelow2To127(f, range, largest)) {
        throw std::invalid_argument("the values of " + FormatPolynomial(f) + " for k = " + std::to_string(range.first)
            + ".." + std::to_string(range.last) + " reach 2^127 in size; the count covers values below 2^127 only");
    }
}

} // namespace

std::int64_t MostParts(KRange whole)
{
    const Int128 terms = static_cast<Int128>(whole.last) - whole.first + 1;
    return static_cast<std::int64_t>(std::max<Int128>(1, terms / (2 * ExpectedCellTerms)));
}

KRange PartOfRange(KRange whole, std::int64_t part, std::int64_t parts)
{
    // In 128 bits: whole.last + 1 and the share of the terms pass 2^63 near its end.
    const Int128 terms = static_cast<Int128>(whole.last) - whole.first + 1;
    // The start of part i (0-based): its share of the terms, moved down to a cell border.
    const auto start = [&](std::int64_t i) -> Int128 {
        if (i == 0) {
            return whole.first;
        }
        if (i == parts) {
            return static_cast<Int128>(whole.last) + 1;
        }
        const Int128 exact = whole.first + terms * i / parts;
        return std::max<Int128>(whole.first, exact / ExpectedCellTerms * ExpectedCellTerms);
    };
    return {static_cast<std::int64_t>(start(part - 1)), static_cast<std::int64_t>(start(part) - 1)};
}

bool ValuesBelow2To127(const Quadratic& f, KRange range, Int128& largest)
{
    bool first = true;
    for (const std::int64_t k : Candidates(f, range.first, range.last)) {
        Int128 value = 0;
        if (!CheckedValue(f, k, value)) {
            return false;
        }
        largest = first ? value : std::max(largest, value);
        first = false;
    }
    return true;
}

PolynomialPrimeCount CountPrimeValues(
    const Quadratic& f, KRange range, int threads, const std::function<void(double)>& progress, std::size_t memoryBytes)
{
    CheckRange(f, range);
    PolynomialPrimeCount count;
    count.constant = HardyLittlewoodConstant(f);
    std::array<Quadratic, 2> halves{};
    if (range.last - range.first + 1 >= HalvingTerms && HalvesByParity(f, halves)) {
        // k = 2j + c: first the class of even values (composite but 2, sieved by nothing),
        // then the other, whose window of j holds twice the k.
        const int even = EvenClass(f);
        for (const int c : {even, 1 - even}) {
            if (range.last - c < 0) {
                continue;
            }
            const KRange j{(range.first - c + 1) / 2, (range.last - c) / 2}; // both divided numbers >= -1
            if (j.first > j.last) {
                continue;
            }
            PolynomialSieve sieve(halves[static_cast<std::size_t>(c)], j, threads, memoryBytes,
                c == even ? std::function<void(double)>() : progress, count.constant.C, 2);
            sieve.Run(count.primes, count.values);
        }
    } else {
        PolynomialSieve sieve(f, range, threads, memoryBytes, progress, count.constant.C);
        sieve.Run(count.primes, count.values);
    }
    count.expectedUnits = ExpectedUnits(f, range, count.constant.C, threads);
    return count;
}

bool ProvesSurvivors(const Quadratic& f) { return SplitOfValueMinusOne(f).has_value(); }

bool HalvesByParity(const Quadratic& f, std::array<Quadratic, 2>& halves)
{
    if (Residue(f.c, 2) == (Residue(f.a, 2) + Residue(f.b, 2) + Residue(f.c, 2)) % 2) { // f(0), f(1)
        return false;
    }
    std::int64_t twoB = 0;
    if (__builtin_mul_overflow(f.b, 2, &twoB)) {
        return false;
    }
    for (std::int64_t c = 0; c < 2; ++c) { // f(2j + c) = 4a j^2 + (4ac + 2b) j + f(c)
        Quadratic& g = halves[static_cast<std::size_t>(c)];
        if (__builtin_mul_overflow(f.a, 4, &g.a) || __builtin_mul_overflow(f.a, 4 * c, &g.b)
            || __builtin_add_overflow(g.b, twoB, &g.b) || __builtin_add_overflow(f.a * c, f.b * c, &g.c)
            || __builtin_add_overflow(g.c, f.c, &g.c)) {
            return false;
        }
    }
    return true;
}

PolynomialPrimeCount CountPrimeValuesOneByOne(const Quadratic& f, KRange range)
{
    CheckRange(f, range);
    PolynomialPrimeCount count;
    count.constant = HardyLittlewoodConstant(f);
    for (std::int64_t k = range.first;; ++k) {
        const Int128 value = Value(f, k);
        if (value >= 2) {
            ++count.values;
            count.primes += IsPrime128(static_cast<UInt128>(value)) ? 1 : 0;
        }
        if (k == range.last) {
            break;
        }
    }
    count.expectedUnits = ExpectedUnits(f, range, count.constant.C, 1);
    return count;
}

} // namespace varnik
