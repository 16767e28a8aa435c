// Factorisation against trial division, and the German texts of the read-out.
#include <gtest/gtest.h>

#include <cstdint>

#include "factors.h"
#include "numbertext.h"
#include "primes.h"

namespace varnik {
namespace {

// Together the checks leave one possible answer: only primes, strictly rising, multiplying back to
// n. For n = 1 that is the empty list, since a single entry would already make the product at
// least 2.
TEST(Factorise, ProductOfPrimePowersInOrder)
{
    for (std::int64_t n = 1; n <= 20'000; ++n) {
        std::int64_t product = 1;
        // 1 lies below every prime, so the first factor passes the strict comparison. After that a
        // repeated prime fails: 8 must come as 2 with exponent 3, not as three entries.
        std::int64_t previous = 1;
        for (const PrimePower& f : Factorise(n)) {
            ASSERT_TRUE(test::IsPrimeByTrialDivision(f.prime)) << n;
            ASSERT_GT(f.prime, previous) << n;
            ASSERT_GE(f.exponent, 1);
            for (int i = 0; i < f.exponent; ++i) {
                product *= f.prime;
            }
            previous = f.prime;
        }
        ASSERT_EQ(product, n);
    }
}

TEST(Factorise, LargeNumbers)
{
    EXPECT_EQ(Factorise(2'147'483'647), (std::vector<PrimePower>{{2'147'483'647, 1}})); // a Mersenne prime
    EXPECT_EQ(Factorise(223'092'870), // 2 * 3 * 5 * ... * 23, the first nine primes
        (std::vector<PrimePower>{{2, 1}, {3, 1}, {5, 1}, {7, 1}, {11, 1}, {13, 1}, {17, 1}, {19, 1}, {23, 1}}));
    EXPECT_EQ(Factorise(46'337LL * 46'337), (std::vector<PrimePower>{{46'337, 2}}));
    // The LL is needed here: 46,337 * 46,349 = 2,147,673,613 lies just past the 32-bit maximum of
    // 2,147,483,647.
    EXPECT_EQ(Factorise(46'337LL * 46'349), (std::vector<PrimePower>{{46'337, 1}, {46'349, 1}}));
}

TEST(NumberText, GermanDigitGroups)
{
    EXPECT_EQ(GermanNumber(0), "0");
    EXPECT_EQ(GermanNumber(999), "999");
    EXPECT_EQ(GermanNumber(1000), "1.000");
    EXPECT_EQ(GermanNumber(1'234'567), "1.234.567");
    EXPECT_EQ(GermanNumber(-12'345), "-12.345");
}

TEST(NumberText, ReadOut)
{
    // The rows include exponents of 1, which are left off, a two-digit superscript, and digit
    // groups inside a factor, as in 9.721.
    const std::pair<std::int64_t, const char*> texts[] = {
        {1, "1 – weder prim noch zusammengesetzt"},
        {2, "2 – Primzahl"},
        {41, "41 – Primzahl"},
        {42, "42 = 2 · 3 · 7"},
        {1000, "1.000 = 2³ · 5³"},
        {1'234'567, "1.234.567 = 127 · 9.721"},
        {1'572'869, "1.572.869 – Primzahl"},
        {1024, "1.024 = 2¹⁰"},
    };
    for (const auto& [number, text] : texts) {
        EXPECT_EQ(DescribeNumber(number), text) << number;
    }
}

} // namespace
} // namespace varnik
