// Modular powers side by side: the path chosen, the powers grouped by their exponents'
// length, and the scalar path in the same Montgomery form as the vector kernels.
#include "montgomerylanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "montgomerylaneskernels.h"

namespace varnik {

namespace {

constexpr std::uint64_t Mask52 = (std::uint64_t{1} << 52) - 1;

double ToDouble(UInt128 x)
{
    return static_cast<double>(static_cast<std::uint64_t>(x >> 64)) * 0x1p64 + static_cast<double>(static_cast<std::uint64_t>(x));
}

// x mod n for x below 2^127 whose quotient by n is below 2^50: the quotient in floating
// point is off by at most one, so a correction or two replaces a 128-bit division.
UInt128 ReduceSmallQuotient(UInt128 x, UInt128 n)
{
    const auto quotient = static_cast<std::uint64_t>(ToDouble(x) / ToDouble(n));
    auto rest = static_cast<Int128>(x - quotient * n); // quotient * n < x + n < 2^128: the difference is exact
    while (rest < 0) {
        rest += static_cast<Int128>(n);
    }
    while (rest >= static_cast<Int128>(n)) {
        rest -= static_cast<Int128>(n);
    }
    return static_cast<UInt128>(rest);
}

template <typename Work>
int ExponentBits(const Work& power)
{
    const auto high = static_cast<std::uint64_t>(power.exponent >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : std::bit_width(static_cast<std::uint64_t>(power.exponent));
}

void ScalarPower(LanePower& power)
{
    const LaneModulus& m = *power.modulus;
    std::array<UInt128, lanes::WindowEntries> table{};
    table[0] = m.one;
    for (int j = 1; j < lanes::WindowEntries; ++j) {
        table[static_cast<std::size_t>(j)] = m.Multiply(table[static_cast<std::size_t>(j - 1)], power.base);
    }
    const int bits = ExponentBits(power);
    const auto digit = [&](int position) {
        return static_cast<std::size_t>(power.exponent >> (lanes::WindowBits * position)) & (lanes::WindowEntries - 1);
    };
    const int digits = std::max(1, (bits + lanes::WindowBits - 1) / lanes::WindowBits);
    UInt128 x = table[digit(digits - 1)];
    for (int position = digits - 2; position >= 0; --position) {
        for (int s = 0; s < lanes::WindowBits; ++s) {
            x = m.Multiply(x, x);
        }
        x = m.Multiply(x, table[digit(position)]);
    }
    power.result = x >= m.n ? x - m.n : x;
}

// V_e(p) and V_{e+1}(p) by the ladder: from (V_j, V_{j+1}) a bit of e gives (V_2j, V_2j+1)
// or (V_2j+1, V_2j+2), with V_2j = V_j^2 - 2 and V_2j+1 = V_j V_j+1 - p (Q = 1). The
// differences are taken as sums with n - 2 and n - p, below 3n, which the products take.
void ScalarLucas(LaneLucas& chain)
{
    const LaneModulus& m = *chain.modulus;
    const UInt128 two = m.From(2);
    UInt128 v = two;
    UInt128 next = chain.p;
    for (int bit = ExponentBits(chain) - 1; bit >= 0; --bit) {
        const bool set = ((chain.exponent >> bit) & 1) != 0;
        const UInt128 product = m.Multiply(v, next) + (m.n - chain.p);
        const UInt128 square = m.Multiply(set ? next : v, set ? next : v) + (m.n - two);
        v = set ? product : square;
        next = set ? square : product;
    }
    const auto reduce = [&m](UInt128 x) { // below 3n
        x = x >= m.n ? x - m.n : x;
        return x >= m.n ? x - m.n : x;
    };
    chain.v = reduce(v);
    chain.vNext = reduce(next);
}

// Each work in groups of the kernel's size, in order of their exponents' length (a
// counting sort), so a group's lanes run about as long as each needs; idle lanes of the
// last group repeat its last work into a copy of their own.
template <typename Work>
void InGroups(std::span<Work> works, VectorPath path, void (*scalar)(Work&), void (*ifma)(Work* const*),
    void (*avx2)(Work* const*))
{
    path = std::min(path, BestVectorPath());
    if (path == VectorPath::Scalar) {
        for (Work& work : works) {
            scalar(work);
        }
        return;
    }
    std::array<std::size_t, 129> starts{};
    for (const Work& work : works) {
        ++starts[static_cast<std::size_t>(ExponentBits(work))];
    }
    std::size_t sum = 0;
    for (std::size_t& start : starts) {
        sum += std::exchange(start, sum);
    }
    std::vector<Work*> order(works.size());
    for (Work& work : works) {
        order[starts[static_cast<std::size_t>(ExponentBits(work))]++] = &work;
    }
    const int size = path == VectorPath::Ifma ? lanes::IfmaGroup : lanes::Avx2Group;
    std::array<Work*, std::max(lanes::IfmaGroup, lanes::Avx2Group)> group{};
    for (std::size_t first = 0; first < order.size(); first += static_cast<std::size_t>(size)) {
        const std::size_t used = std::min(order.size() - first, static_cast<std::size_t>(size));
        Work spare;
        for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
            if (i < used) {
                group[i] = order[first + i];
            } else {
                spare = *order[first + used - 1];
                group[i] = &spare;
            }
        }
        (path == VectorPath::Ifma ? ifma : avx2)(group.data());
    }
}

VectorPath PathFromEnvironment()
{
    const VectorPath best = BestVectorPath();
    const char* text = std::getenv("VARNIK_VECTORS");
    if (text == nullptr) {
        return best;
    }
    VectorPath wanted = best;
    if (std::strcmp(text, "scalar") == 0) {
        wanted = VectorPath::Scalar;
    } else if (std::strcmp(text, "avx2") == 0) {
        wanted = VectorPath::Avx2;
    } else if (std::strcmp(text, "ifma") == 0) {
        wanted = VectorPath::Ifma;
    }
    return std::min(wanted, best);
}

} // namespace

LaneModulus::LaneModulus(UInt128 modulus) : n(modulus)
{
    const auto low = static_cast<std::uint64_t>(modulus);
    std::uint64_t x = low; // n^-1 mod 2^64, correct to 3 bits, doubled by each step
    for (int i = 0; i < 5; ++i) {
        x *= 2 - low * x;
    }
    inverse = 0 - x;
    const UInt128 r = UInt128{1} << 104;
    one = modulus >> 64 != 0 ? ReduceSmallQuotient(r, modulus) : r % modulus;
}

UInt128 LaneModulus::From(std::uint64_t small) const { return ReduceSmallQuotient(small * one, n); } // below 2^124

// The IFMA kernel's arithmetic in 64-bit words, limb for limb.
UInt128 LaneModulus::Multiply(UInt128 a, UInt128 b) const
{
    const std::uint64_t a0 = static_cast<std::uint64_t>(a) & Mask52;
    const auto a1 = static_cast<std::uint64_t>(a >> 52);
    const std::uint64_t b0 = static_cast<std::uint64_t>(b) & Mask52;
    const auto b1 = static_cast<std::uint64_t>(b >> 52);
    const std::uint64_t n0 = static_cast<std::uint64_t>(n) & Mask52;
    const auto n1 = static_cast<std::uint64_t>(n >> 52);
    const auto low = [](UInt128 product) { return static_cast<std::uint64_t>(product) & Mask52; };
    const auto high = [](UInt128 product) { return static_cast<std::uint64_t>(product >> 52); };
    const UInt128 p00 = static_cast<UInt128>(a0) * b0;
    const UInt128 p01 = static_cast<UInt128>(a0) * b1;
    const UInt128 p10 = static_cast<UInt128>(a1) * b0;
    const UInt128 p11 = static_cast<UInt128>(a1) * b1;
    std::uint64_t t0 = low(p00);
    std::uint64_t t1 = high(p00) + low(p01) + low(p10);
    std::uint64_t t2 = high(p01) + high(p10) + low(p11);
    std::uint64_t t3 = high(p11);
    std::uint64_t q = (t0 * inverse) & Mask52;
    t0 += low(static_cast<UInt128>(q) * n0);
    t1 += high(static_cast<UInt128>(q) * n0) + low(static_cast<UInt128>(q) * n1) + (t0 >> 52);
    t2 += high(static_cast<UInt128>(q) * n1);
    q = (t1 * inverse) & Mask52;
    t1 += low(static_cast<UInt128>(q) * n0);
    t2 += high(static_cast<UInt128>(q) * n0) + low(static_cast<UInt128>(q) * n1) + (t1 >> 52);
    t3 += high(static_cast<UInt128>(q) * n1);
    return (t2 & Mask52) | (static_cast<UInt128>(t3 + (t2 >> 52)) << 52);
}

VectorPath BestVectorPath()
{
    static const VectorPath best = lanes::HasIfma() ? VectorPath::Ifma
        : lanes::HasAvx2()                           ? VectorPath::Avx2
                                                     : VectorPath::Scalar;
    return best;
}

VectorPath ChosenVectorPath()
{
    static const VectorPath chosen = PathFromEnvironment();
    return chosen;
}

const char* VectorPathName(VectorPath path)
{
    switch (path) {
    case VectorPath::Ifma:
        return "IFMA";
    case VectorPath::Avx2:
        return "AVX2";
    case VectorPath::Scalar:
        break;
    }
    return "scalar";
}

void PowersInLanes(std::span<LanePower> powers, VectorPath path)
{
    InGroups(powers, path, ScalarPower, lanes::IfmaPowers, lanes::Avx2Powers);
}

void LucasInLanes(std::span<LaneLucas> chains, VectorPath path)
{
    InGroups(chains, path, ScalarLucas, lanes::IfmaLucas, lanes::Avx2Lucas);
}

} // namespace varnik
