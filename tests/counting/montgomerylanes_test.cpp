// Modular powers in vector lanes against powers worked out one by one in 128-bit
// Montgomery arithmetic, on every path this processor runs.
#include <gtest/gtest.h>

#include <random>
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

class PowersInLanesOn : public testing::TestWithParam<VectorPath> { };

// Moduli of every size from 3 to just below 2^100 (odd, most of them composite),
// bases from 0 to n - 1 and exponents from 0 to 2^100, in a batch whose length leaves
// the last group part idle: each result is base^exponent times 2^104 mod n.
TEST_P(PowersInLanesOn, AgreeWithOneByOne)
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

INSTANTIATE_TEST_SUITE_P(MontgomeryLanes, PowersInLanesOn, testing::ValuesIn(test::RunnableVectorPaths()),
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
