// The Hardy–Littlewood constant against published digits, its zeros with their
// reasons, omega(p) against counting, and the sum of 1 / ln f(k) against a plain sum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hardylittlewood.h"
#include "primes.h"

namespace varnik {
namespace {

struct KnownConstant {
    const char* name;
    Quadratic f;
    double C;
};

// Published constants. Tables of Conjecture F give  prod over p > 2 of
// (1 - omega(p)/p) / (1 - 1/p)  or half of it, counting by ln k instead of ln f(k): the
// values below are converted to the Bateman–Horn normalisation C_f used here.
const std::vector<KnownConstant> Published{
    // OEIS A331941: 0.68640673140912300455..., half of C for k^2 + 1 (also D. Shanks,
    // Math. Comp. 14 (1960) 321-332: 1.3728134628).
    {"SquarePlusOne", {1, 0, 1}, 2 * 0.68640673140912300455},
    // OEIS A221712 (G. W. Fung, H. C. Williams, Math. Comp. 55 (1990) 345-353):
    // 3.31977317747142166532 for Euler's k^2 + k + 41; omega(2) = 0 doubles it here.
    {"Euler", {1, 1, 41}, 2 * 3.31977317747142166532},
    // The same polynomial moved by 40: (k - 40)^2 + (k - 40) + 41.
    {"EulerMoved", {1, -79, 1601}, 2 * 3.31977317747142166532},
    // Linear: the share of the primes in one class mod b is 1 / phi(b) (Dirichlet).
    {"Odd", {0, 2, 1}, 2.0},
    {"SixKPlusOne", {0, 6, 1}, 3.0},
    {"ThirtyKMinusOne", {0, 30, -1}, 30.0 / 8},
    {"AllNumbers", {0, 1, 0}, 1.0},
};

class PublishedConstants : public testing::TestWithParam<KnownConstant> { };

TEST_P(PublishedConstants, AgreeToSixDigits)
{
    const HardyLittlewood h = HardyLittlewoodConstant(GetParam().f);
    EXPECT_TRUE(h.accurate);
    EXPECT_TRUE(h.whyZeroGerman.empty()) << h.whyZeroGerman;
    EXPECT_NEAR(h.C, GetParam().C, GetParam().C * 1e-6);
}

INSTANTIATE_TEST_SUITE_P(HardyLittlewood, PublishedConstants, testing::ValuesIn(Published),
    [](const testing::TestParamInfo<KnownConstant>& info) { return info.param.name; });

// Mirrored and moved polynomials take the same values, so the same constant: the
// fundamental discriminant, the bad primes and the L-series must agree, for real
// and imaginary fields and for a discriminant with a square factor.
TEST(HardyLittlewood, SameValuesSameConstant)
{
    const struct {
        Quadratic f, moved;
    } pairs[] = {
        {{1, 0, -2}, {1, 6, 7}},               // k^2 - 2 and (k + 3)^2 - 2: real field, d = 8
        {{4, 0, 1}, {4, 8, 5}},                // (2k)^2 + 1 and (2k + 2)^2 + 1: disc -16, d = -4
        {{3, 1, 5}, {3, 31, 85}},              // 3(k + 5)^2 + (k + 5) + 5, a not 1
        {{2, -1, -7}, {2, 7, -1}},             // moved by 2; disc 57 = 3 * 19, real
        {{-1, 0, 1000003}, {-1, -2, 1000002}}, // falling: 1000003 - k^2 and 1000003 - (k + 1)^2
    };
    for (const auto& pair : pairs) {
        const HardyLittlewood a = HardyLittlewoodConstant(pair.f);
        const HardyLittlewood b = HardyLittlewoodConstant(pair.moved);
        EXPECT_GT(a.C, 0.1) << FormatPolynomial(pair.f);
        EXPECT_NEAR(a.C, b.C, a.C * 1e-7) << FormatPolynomial(pair.f) << " and " << FormatPolynomial(pair.moved);
    }
}

struct Zero {
    const char* name;
    Quadratic f;
    std::string german;
    std::string english;
};

const std::vector<Zero> Zeros{
    {"EvenValues", {1, 1, 2}, "jeder Wert ist durch 2 teilbar", "every value is divisible by 2"},
    {"CommonFactor", {3, 9, 6}, "jeder Wert ist durch 3 teilbar", "every value is divisible by 3"},
    {"EvenLine", {0, 4, 6}, "jeder Wert ist durch 2 teilbar", "every value is divisible by 2"},
    {"Factors", {2, 7, 3}, "zerfällt in (2k + 1) · (k + 3)", "factors as (2k + 1) * (k + 3)"},
    {"DifferenceOfSquares", {1, 0, -9}, "zerfällt in (k - 3) · (k + 3)", "factors as (k - 3) * (k + 3)"},
    {"Square", {1, 0, 0}, "zerfällt in k · k", "factors as k * k"},
    {"OddSquares", {4, 4, 1}, "zerfällt in (2k + 1) · (2k + 1)", "factors as (2k + 1) * (2k + 1)"},
    {"Constant", {0, 0, 7}, "ist konstant", "is constant"},
};

class ZeroConstants : public testing::TestWithParam<Zero> { };

TEST_P(ZeroConstants, SayWhy)
{
    const HardyLittlewood h = HardyLittlewoodConstant(GetParam().f);
    EXPECT_EQ(h.C, 0);
    EXPECT_EQ(h.whyZeroGerman, GetParam().german);
    EXPECT_EQ(h.whyZeroEnglish, GetParam().english);
}

INSTANTIATE_TEST_SUITE_P(HardyLittlewood, ZeroConstants, testing::ValuesIn(Zeros),
    [](const testing::TestParamInfo<Zero>& info) { return info.param.name; });

// omega(p) by the Legendre symbol agrees with counting the roots, for the small primes
// and for polynomials whose a, b or discriminant share factors with p.
TEST(HardyLittlewood, RootCountMatchesCounting)
{
    const Quadratic polynomials[] = {{1, 0, 1}, {1, 1, 41}, {4, -2, 41}, {6, 5, 1}, {15, 0, 7}, {0, 10, 3}, {-7, 3, 2},
        {9, 6, 1}, {4, 0, -9223372036854775807LL}};
    for (const Quadratic& f : polynomials) {
        for (std::int64_t p = 2; p < 60; ++p) {
            if (!test::IsPrimeByTrialDivision(p)) {
                continue;
            }
            std::uint64_t roots = 0;
            for (std::int64_t k = 0; k < p; ++k) {
                const Int128 v = Int128{f.a} * k * k + Int128{f.b} * k + f.c;
                roots += v % p == 0 ? 1 : 0;
            }
            EXPECT_EQ(RootCount(f, static_cast<std::uint64_t>(p)), roots) << FormatPolynomial(f) << " mod " << p;
        }
    }
}

// The sum in pieces equals the plain sum, across the piece boundaries and where
// values fall below 2 (k^2 - 10k + 23 is negative for k = 4 to 6, 2 at k = 3 and 7).
TEST(HardyLittlewood, InverseLogSumMatchesPlainSum)
{
    const Quadratic f{1, -10, 23};
    for (const auto& [first, last] : std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 10}, {4, 6}, {5, 200000}}) {
        double plain = 0;
        for (std::int64_t k = first; k <= last; ++k) {
            const double v = static_cast<double>(k * k - 10 * k + 23);
            plain += v >= 2 ? 1 / std::log(v) : 0;
        }
        EXPECT_NEAR(InverseLogSum(f, first, last), plain, 1e-9 * (1 + plain)) << first << ".." << last;
    }
    EXPECT_EQ(InverseLogSum(f, 4, 6), 0);
}

// A huge discriminant cannot take the L-series: the plain product is used and said
// to be less accurate, yet lands near the true constant's size.
TEST(HardyLittlewood, HugeDiscriminantIsMarkedInexact)
{
    const HardyLittlewood h = HardyLittlewoodConstant({1, 0, 1000000000000000003LL});
    EXPECT_FALSE(h.accurate);
    EXPECT_GT(h.C, 0.1);
    EXPECT_LT(h.C, 20);
}

} // namespace
} // namespace varnik
