// Modular powers and Lucas chains in vector lanes against powers worked out one by one in
// 128-bit Montgomery arithmetic and powers of the Lucas matrix, on every path this
// processor runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "montgomery.h"
#include "montgomerylanes.h"
#include "vectorpaths.h"

namespace varnik {
namespace {

// a b mod n for a, b below n.
UInt128 MultiplyMod(UInt128 a, UInt128 b, UInt128 n)
{
    const Montgomery128 m(n);
    return m.Multiply(m.From(a), b);
}

class LanesOn : public testing::TestWithParam<VectorPath> { };

// Moduli of every size from 3 to just below 2^100 (odd, most of them composite),
// bases from 0 to n - 1 and exponents from 0 to 2^100, in a batch whose length leaves
// the last group part idle: each result is base^exponent times 2^104 mod n.
TEST_P(LanesOn, AgreeWithOneByOne)
{
    std::mt19937_64 random(41);
    const auto draw = [&](int bits) {
        const UInt128 x = (static_cast<UInt128>(random()) << 64) | random();
        return bits >= 128 ? x : x & ((UInt128{1} << bits) - 1);
    };
    const int count = 1003;
    std::vector<LaneModulus> moduli;
    moduli.reserve(count);
    std::vector<LanePower> powers;
    std::vector<UInt128> plainBases;
    for (int i = 0; i < count; ++i) {
        const int bits = 2 + i % (LaneModulusBits - 1); // 2 to 100
        UInt128 n = draw(bits) | (UInt128{1} << (bits - 1)) | 1;
        if (i == 0) {
            n = (UInt128{1} << LaneModulusBits) - 3;
        }
        if (n < 3) {
            n = 3;
        }
        moduli.emplace_back(n);
        const UInt128 base = i % 7 == 0 ? n - 1 : i % 11 == 0 ? 0 : draw(bits) % n;
        const UInt128 exponent = i % 13 == 0 ? 0 : draw(1 + static_cast<int>(random() % 100));
        plainBases.push_back(base);
        powers.push_back({&moduli.back(), MultiplyMod(base, moduli.back().one, n), exponent, 0});
    }
    PowersInLanes(powers, GetParam());
    for (int i = 0; i < count; ++i) {
        const LanePower& power = powers[static_cast<std::size_t>(i)];
        const UInt128 n = power.modulus->n;
        const Montgomery128 m(n);
        const UInt128 plain = m.Multiply(m.Power(m.From(plainBases[static_cast<std::size_t>(i)]), power.exponent), 1);
        ASSERT_TRUE(power.result == MultiplyMod(plain, power.modulus->one, n))
            << "power " << i << " of a modulus of " << 2 + i % (LaneModulusBits - 1) << " bits";
    }
}

// (V_e+1, V_e) = M^e (p, 2) for M = [[p, -1], [1, 0]], by powers of the matrix: another
// way to the Lucas sequence than the ladder the lanes climb.
std::pair<UInt128, UInt128> LucasByMatrix(UInt128 p, UInt128 e, UInt128 n)
{
    using Matrix = std::array<UInt128, 4>;
    const auto times = [n](const Matrix& x, const Matrix& y) {
        const auto add = [n](UInt128 a, UInt128 b) { return (a + b) % n; };
        return Matrix{add(MultiplyMod(x[0], y[0], n), MultiplyMod(x[1], y[2], n)),
            add(MultiplyMod(x[0], y[1], n), MultiplyMod(x[1], y[3], n)),
            add(MultiplyMod(x[2], y[0], n), MultiplyMod(x[3], y[2], n)),
            add(MultiplyMod(x[2], y[1], n), MultiplyMod(x[3], y[3], n))};
    };
    Matrix result{1 % n, 0, 0, 1 % n};
    Matrix power{p, n - 1, 1 % n, 0};
    for (; e != 0; e >>= 1) {
        if ((e & 1) != 0) {
            result = times(result, power);
        }
        power = times(power, power);
    }
    const UInt128 two = 2 % n;
    return {(MultiplyMod(result[0], p, n) + MultiplyMod(result[1], two, n)) % n,
        (MultiplyMod(result[2], p, n) + MultiplyMod(result[3], two, n)) % n};
}

// Lucas chains on moduli of every size up to 2^100 and indices from 0 to 2^100: V_e and
// V_e+1, in Montgomery form, as the matrix's powers give them.
TEST_P(LanesOn, LucasChainsAgreeWithMatrixPowers)
{
    std::mt19937_64 random(43);
    const auto draw = [&](int bits) {
        const UInt128 x = (static_cast<UInt128>(random()) << 64) | random();
        return x & ((UInt128{1} << bits) - 1);
    };
    const int count = 301;
    std::vector<LaneModulus> moduli;
    moduli.reserve(count);
    std::vector<LaneLucas> chains;
    std::vector<UInt128> plainP;
    for (int i = 0; i < count; ++i) {
        const int bits = 2 + i % (LaneModulusBits - 1);
        const UInt128 n = std::max<UInt128>(3, draw(bits) | (UInt128{1} << (bits - 1)) | 1);
        moduli.emplace_back(n);
        const UInt128 p = i % 5 == 0 ? n - 1 : draw(bits) % n;
        const UInt128 e = i % 17 == 0 ? i % 2 : draw(1 + static_cast<int>(random() % 100));
        plainP.push_back(p);
        chains.push_back({&moduli.back(), MultiplyMod(p, moduli.back().one, n), e, 0, 0});
    }
    LucasInLanes(chains, GetParam());
    for (int i = 0; i < count; ++i) {
        const LaneLucas& chain = chains[static_cast<std::size_t>(i)];
        const UInt128 n = chain.modulus->n;
        const auto [next, v] = LucasByMatrix(plainP[static_cast<std::size_t>(i)], chain.exponent, n);
        ASSERT_TRUE(chain.v == MultiplyMod(v, chain.modulus->one, n)) << "chain " << i;
        ASSERT_TRUE(chain.vNext == MultiplyMod(next, chain.modulus->one, n)) << "chain " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(MontgomeryLanes, LanesOn, testing::ValuesIn(test::RunnableVectorPaths()),
    [](const auto& info) { return std::string(VectorPathName(info.param)); });

TEST(MontgomeryLanes, SmallBasesInMontgomeryForm)
{
    const LaneModulus m((UInt128{1} << 99) + 7);
    EXPECT_TRUE(m.From(1) == m.one);
    EXPECT_TRUE(m.From(89) == MultiplyMod(89, m.one, m.n));
    EXPECT_EQ(static_cast<std::uint64_t>(m.n) * -m.inverse, 1U); // -n^-1 mod 2^64
}

} // namespace
} // namespace varnik
