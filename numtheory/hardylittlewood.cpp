// How many primes a quadratic polynomial should give: the Hardy–Littlewood
// constant C_f and the expected count C_f * sum 1 / ln f(k).
#include "hardylittlewood.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "factors.h"
#include "primetable.h"

namespace varnik {

namespace {

// The primes of the Euler product: below 2^22, about 3 * 10^5 of them.
constexpr std::int32_t ProductBound = 1 << 22;
// The L-series is summed for fundamental discriminants up to this size: some 2 * 10^6 terms.
constexpr double SeriesBound = 3.5e11;

const std::vector<std::uint32_t>& ProductPrimes()
{
    static const std::vector<std::uint32_t> primes = [] {
        TPrimeTable IsPrime;
        FillPrimeTable(IsPrime, ProductBound);
        std::vector<std::uint32_t> list;
        for (std::int32_t n = 2; n <= ProductBound; ++n) {
            if (IsPrime[static_cast<std::size_t>(n)] != 0) {
                list.push_back(static_cast<std::uint32_t>(n));
            }
        }
        return list;
    }();
    return primes;
}

// The Jacobi symbol (a / n) for odd n > 0, in the binary form: shifts and
// subtractions, no division but the first, some 2 log2 n steps.
int Jacobi(std::uint64_t a, std::uint64_t n)
{
    a %= n;
    int result = 1;
    while (a != 0) {
        const int twos = __builtin_ctzll(a);
        a >>= twos;
        if ((twos & 1) != 0 && (n % 8 == 3 || n % 8 == 5)) {
            result = -result; // (2 / n) = -1
        }
        if (a < n) {
            std::swap(a, n); // reciprocity, both odd
            if (a % 4 == 3 && n % 4 == 3) {
                result = -result;
            }
        }
        a -= n;
    }
    return n == 1 ? result : 0;
}

std::uint64_t Residue(std::int64_t value, std::uint64_t p)
{
    if (value >= 0) {
        return static_cast<std::uint64_t>(value) % p;
    }
    const std::uint64_t r = (0 - static_cast<std::uint64_t>(value)) % p;
    return r == 0 ? 0 : p - r;
}

// The Kronecker symbol (d / n) for n >= 1: the character of the quadratic field of
// fundamental discriminant d.
int Kronecker(std::int64_t d, std::uint64_t n)
{
    int result = 1;
    while (n % 2 == 0) {
        n /= 2;
        if (d % 2 == 0) {
            return 0;
        }
        const std::uint64_t r = Residue(d, 8);
        result = (r == 1 || r == 7) ? result : -result; // (d / 2)
    }
    return n == 1 ? result : result * Jacobi(Residue(d, n), n);
}

// L(1, chi_d) by the series of the functional equation: for d < 0 the weights are
// pi erfc(n sqrt(pi/|d|)) / sqrt|d| + exp(-pi n^2/|d|) / n, for d > 0
// erfc(n sqrt(pi/d)) / n + E1(pi n^2/d) / sqrt d. The terms die off like
// exp(-pi n^2/|d|): beyond n = 6 sqrt(|d|/pi) they are below 10^-16.
double LOne(std::int64_t d)
{
    const double q = std::fabs(static_cast<double>(d));
    const double root = std::sqrt(q);
    const double scale = std::sqrt(std::numbers::pi / q);
    const auto terms = static_cast<std::uint64_t>(6 * std::sqrt(q / std::numbers::pi)) + 2;
    long double sum = 0;
    for (std::uint64_t n = 1; n <= terms; ++n) {
        const int chi = Kronecker(d, n);
        if (chi == 0) {
            continue;
        }
        const double t = static_cast<double>(n) * scale;
        const double weight = d < 0 ? std::numbers::pi * std::erfc(t) / root + std::exp(-t * t) / static_cast<double>(n)
                                    : std::erfc(t) / static_cast<double>(n) - std::expint(-t * t) / root;
        sum += chi * weight;
    }
    return static_cast<double>(sum);
}

std::uint64_t Magnitude(std::int64_t v)
{
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

UInt128 Gcd(UInt128 a, UInt128 b)
{
    while (b != 0) {
        a %= b;
        std::swap(a, b);
    }
    return a;
}

std::string Decimal(Int128 v)
{
    const bool negative = v < 0;
    UInt128 m = negative ? 0 - static_cast<UInt128>(v) : static_cast<UInt128>(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return negative ? "-" + digits : digits;
}

// "k", "(2k + 1)", "(-k + 3)".
std::string LinearFactor(Int128 u, Int128 v)
{
    std::string text = u == 1 ? "k" : u == -1 ? "-k" : Decimal(u) + "k";
    if (v == 0) {
        return text;
    }
    return "(" + text + (v > 0 ? " + " + Decimal(v) : " - " + Decimal(-v)) + ")";
}

// The integer square root of a non-negative d, if d is a square.
std::optional<Int128> SquareRoot(Int128 d)
{
    if (d < 0) {
        return std::nullopt;
    }
    auto s = static_cast<Int128>(std::sqrt(static_cast<long double>(d)));
    while (s > 0 && s * s > d) {
        --s;
    }
    while ((s + 1) * (s + 1) <= d) {
        ++s;
    }
    return s * s == d ? std::optional<Int128>(s) : std::nullopt;
}

// b^2 - 4ac mod an odd prime p.
std::uint64_t DiscriminantResidue(const Quadratic& f, std::uint64_t p)
{
    const std::uint64_t a = Residue(f.a, p);
    const std::uint64_t b = Residue(f.b, p);
    const std::uint64_t c = Residue(f.c, p);
    if (p < (std::uint64_t{1} << 31)) { // the products fit 64 bits
        const std::uint64_t square = b * b % p;
        const std::uint64_t fourAC = 4 * a % p * c % p;
        return square >= fourAC ? square - fourAC : square + (p - fourAC);
    }
    const UInt128 P = p;
    const auto square = static_cast<std::uint64_t>(UInt128{b} * b % P);
    const auto fourAC = static_cast<std::uint64_t>(UInt128{4} * a % P * c % P);
    return square >= fourAC ? square - fourAC : square + (p - fourAC);
}

HardyLittlewood Zero(std::string german, std::string english)
{
    return {0, true, std::move(german), std::move(english)};
}

} // namespace

std::uint64_t RootCount(const Quadratic& f, std::uint64_t p)
{
    if (p == 2) {
        return static_cast<std::uint64_t>(f.c % 2 == 0)
            + static_cast<std::uint64_t>((Int128{f.a} + f.b + f.c) % 2 == 0);
    }
    const std::uint64_t a = Residue(f.a, p);
    const std::uint64_t b = Residue(f.b, p);
    const std::uint64_t c = Residue(f.c, p);
    if (a == 0) {
        return b != 0 ? 1 : c == 0 ? p : 0;
    }
    const std::uint64_t disc = DiscriminantResidue(f, p);
    return disc == 0 ? 1 : static_cast<std::uint64_t>(1 + Jacobi(disc, p));
}

HardyLittlewood HardyLittlewoodConstant(const Quadratic& f)
{
    if (f.a == 0 && f.b == 0) {
        return Zero("ist konstant", "is constant");
    }
    // A fixed prime divisor: above 2 a quadratic mod p has at most two roots unless
    // all its coefficients vanish; 2 divides every value of k^2 + k + 2, say.
    const auto content = static_cast<std::uint64_t>(Gcd(Magnitude(f.a), Gcd(Magnitude(f.b), Magnitude(f.c))));
    std::uint64_t divisor = 0;
    if (content > 1) {
        divisor = Factorise(content).front().prime;
    } else if (RootCount(f, 2) == 2) {
        divisor = 2;
    }
    if (divisor != 0) {
        return Zero("jeder Wert ist durch " + std::to_string(divisor) + " teilbar",
            "every value is divisible by " + std::to_string(divisor));
    }
    if (f.a == 0) {
        double C = 1;
        for (const PrimePower& factor : Factorise(Magnitude(f.b))) {
            C *= static_cast<double>(factor.prime) / static_cast<double>(factor.prime - 1);
        }
        return {C, true, {}, {}};
    }
    Int128 fourAC = 0;
    Int128 disc = 0;
    const bool discFits = !__builtin_mul_overflow(Int128{4} * f.a, Int128{f.c}, &fourAC)
        && !__builtin_sub_overflow(Int128{f.b} * f.b, fourAC, &disc);
    if (discFits) {
        if (const std::optional<Int128> s = SquareRoot(disc)) {
            // A root (s - b) / 2a, so u k + v with u = 2a/g, v = (b - s)/g divides f.
            const Int128 twoA = 2 * Int128{f.a};
            const Int128 bMinusS = f.b - *s;
            const auto g = static_cast<Int128>(Gcd(
                static_cast<UInt128>(twoA < 0 ? -twoA : twoA), static_cast<UInt128>(bMinusS < 0 ? -bMinusS : bMinusS)));
            Int128 u = twoA / g;
            Int128 v = bMinusS / g;
            if (u < 0) {
                u = -u;
                v = -v;
            }
            const Int128 u2 = f.a / u;
            const Int128 v2 = v != 0 ? f.c / v : f.b / u;
            const std::string factors[2] = {LinearFactor(u, v), LinearFactor(u2, v2)};
            return Zero(
                "zerfällt in " + factors[0] + " · " + factors[1], "factors as " + factors[0] + " * " + factors[1]);
        }
    }

    // The fundamental discriminant d: the discriminant without its square factors,
    // times 4 unless that is 1 mod 4.
    std::int64_t d = 0;
    if (discFits && disc > -(Int128{1} << 60) && disc < (Int128{1} << 60)) {
        const auto magnitude = static_cast<std::uint64_t>(disc < 0 ? -disc : disc);
        std::int64_t core = 1;
        for (const PrimePower& factor : Factorise(magnitude)) {
            if (factor.exponent % 2 == 1) {
                core *= static_cast<std::int64_t>(factor.prime);
            }
        }
        core = disc < 0 ? -core : core;
        d = Residue(core, 4) == 1 ? core : 4 * core;
    }
    const bool series = d != 0 && std::fabs(static_cast<double>(d)) <= SeriesBound;
    long double product = 1;
    for (const std::uint32_t p : ProductPrimes()) {
        const double P = p;
        // For odd p dividing neither a nor the discriminant, omega(p) = 1 + chi(p) with
        // chi(p) = (disc / p) = chi_d(p): one Legendre symbol.
        const std::int64_t ap = f.a % static_cast<std::int64_t>(p);
        const std::uint64_t discp = p == 2 || ap == 0 ? 0 : DiscriminantResidue(f, p);
        const int chi = discp != 0 ? Jacobi(discp, p) : series ? Kronecker(d, p) : 0;
        const double omega = discp != 0 ? 1 + chi : static_cast<double>(RootCount(f, p));
        const double local = (1 - omega / P) / (1 - 1 / P);
        // Over 1 - chi_d(p)/p, whose product is 1 / L(1, chi_d): the quotient is
        // 1 + O(1/p^2) for every p not dividing a or the discriminant.
        product *= series ? local / (1 - chi / P) : local;
    }
    if (series) {
        return {static_cast<double>(product) / LOne(d), true, {}, {}};
    }
    return {static_cast<double>(product), false, {}, {}};
}

double InverseLogSum(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    constexpr std::int64_t Piece = 1 << 16;
    long double total = 0;
    for (std::int64_t start = first; start <= last;) {
        const std::int64_t end = last - start < Piece ? last : start + Piece - 1;
        double piece = 0;
        for (std::int64_t k = start;; ++k) {
            const Int128 value = Evaluate(f, k);
            if (value >= 2) {
                piece += 1 / std::log(static_cast<double>(value));
            }
            if (k == end) {
                break;
            }
        }
        total += piece;
        if (end == last) {
            break;
        }
        start = end + 1;
    }
    return static_cast<double>(total);
}

} // namespace varnik
