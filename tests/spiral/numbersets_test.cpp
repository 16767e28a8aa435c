// The sets of numbers against plain trial division and factorisation, the
// random control's density and its sameness in every picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numberset.h"
#include "omegaset.h"
#include "scene.h"
#include "primes.h"
#include "randomset.h"
#include "fieldsview.h"

namespace varnik {
namespace {

using test::IsPrimeByTrialDivision;

// Omega(n) by trial division.
int OmegaByTrialDivision(std::int64_t n)
{
    int count = 0;
    for (std::int64_t d = 2; d * d <= n; ++d) {
        while (n % d == 0) {
            n /= d;
            ++count;
        }
    }
    return count + (n > 1 ? 1 : 0);
}

TColor ExpectedOmegaColour(std::int64_t n)
{
    if (n < 2) {
        return 0;
    }
    const TColor colours[] = {clBlue, clOrange, clBluishGreen, clReddishPurple, clBlack};
    return colours[std::min(OmegaByTrialDivision(n), 5) - 1];
}

TColor ExpectedTwinColour(std::int64_t n)
{
    const bool twin = IsPrimeByTrialDivision(n) && (IsPrimeByTrialDivision(n - 2) || IsPrimeByTrialDivision(n + 2));
    return twin ? clBlue : 0;
}

struct SieveCase {
    const char* name;
    NumberSetId set;
    TColor (*expected)(std::int64_t);
    std::int64_t end;
    int threads;
};

class SetsAgainstTrialDivision : public ::testing::TestWithParam<SieveCase> { };

// The sieve's classes and the single number's answer both match.
TEST_P(SetsAgainstTrialDivision, AgreeOnEveryNumber)
{
    const SieveCase& c = GetParam();
    const std::unique_ptr<NumberSet> set = MakeNumberSet({c.set});
    const NumberClasses classes = set->ClassesUpTo(c.end, c.threads);
    ASSERT_EQ(classes.End(), c.end);
    for (std::int64_t n = 0; n <= c.end; ++n) {
        const TColor expected = c.expected(n);
        ASSERT_EQ(classes.ColourOf(n), expected) << n;
        if (n % 97 == 0 || n > c.end - 200) {
            ASSERT_EQ(set->ColourOf(static_cast<std::uint64_t>(n)), expected) << n;
            ASSERT_EQ(set->Contains(static_cast<std::uint64_t>(n)), expected != 0) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SetsAgainstTrialDivision,
    ::testing::Values(SieveCase{"TwinsSmall", NumberSetId::Twins, ExpectedTwinColour, 30000, 1},
        SieveCase{"OmegaSmall", NumberSetId::Omega, ExpectedOmegaColour, 30000, 1},
        // Across the sieve's pieces of 2^18 numbers, on two threads.
        SieveCase{"OmegaAcrossPieces", NumberSetId::Omega, ExpectedOmegaColour, 600000, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs anywhere: near the start the run's classes are the sieve's; far out, the
// colour of each number alone (from its factorisation or primality test).
struct RunCase {
    const char* name;
    Numbers numbers;
    std::uint64_t first;
    std::size_t count;
};

class SetsOverRuns : public ::testing::TestWithParam<RunCase> { };

TEST_P(SetsOverRuns, AgreeWithEachNumberAlone)
{
    const RunCase& c = GetParam();
    const std::unique_ptr<NumberSet> set = MakeNumberSet(c.numbers);
    const std::vector<std::uint8_t> classes = set->ClassesOfRun(c.first, c.count);
    ASSERT_EQ(classes.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
        const std::uint64_t n = c.first + i;
        const TColor expected = n < (std::uint64_t{1} << 40) && c.numbers.set == NumberSetId::Omega
            ? ExpectedOmegaColour(static_cast<std::int64_t>(n))
            : set->ColourOf(n);
        ASSERT_EQ(classes[i] == 0 ? TColor{0} : PictureColours[classes[i]], expected) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SetsOverRuns,
    ::testing::Values(RunCase{"PrimesFromZero", {NumberSetId::Primes}, 0, 5000},
        RunCase{"TwinsFromZero", {NumberSetId::Twins}, 0, 5000},
        RunCase{"RandomFromZero", {NumberSetId::Random, 7}, 0, 5000},
        RunCase{"OmegaFromZero", {NumberSetId::Omega}, 0, 5000},
        RunCase{"OmegaNearATrillion", {NumberSetId::Omega}, 999'999'999'000, 3000},
        RunCase{"PrimesNearTenToTheEighteen", {NumberSetId::Primes}, 999'999'999'999'999'000, 2000},
        RunCase{"TwinsNearTenToTheEighteen", {NumberSetId::Twins}, 999'999'999'999'998'000, 4000},
        RunCase{"RandomNearTenToTheEighteen", {NumberSetId::Random, 0}, 999'999'999'999'999'000, 2000},
        RunCase{"OmegaNearTenToTheEighteen", {NumberSetId::Omega}, 999'999'999'999'999'500, 1000},
        // Beyond 10^18, where a view far out still reaches.
        RunCase{"OmegaBeyondTenToTheEighteen", {NumberSetId::Omega}, 2'100'000'000'000'000'000, 500}),
    [](const auto& info) { return std::string(info.param.name); });

// Far out the sieve divides out only the primes up to the cube root: numbers
// whose rest has two or three large prime factors, built from known primes.
TEST(SetsOverRuns, OmegaCountsLargeFactorsWithoutFactoring)
{
    const std::unique_ptr<NumberSet> omega = MakeNumberSet({NumberSetId::Omega});
    const auto classOf = [&](std::uint64_t n) { return PictureColours[omega->ClassesOfRun(n - 3, 7)[3]]; };
    // 1000003, 1000033 and 1000037 are prime (OEIS A003617 lists 1000003 as the
    // smallest 7-digit prime); 999999937 and 1000000007 too.
    EXPECT_EQ(classOf(1000003ULL * 1000033ULL * 1000037ULL), clBluishGreen); // three just above 10^6
    EXPECT_EQ(classOf(999999937ULL * 1000000007ULL), clOrange);              // two near 10^9
    EXPECT_EQ(classOf(4ULL * 999999937ULL * 1000000007ULL), clReddishPurple); // and 2^2
    EXPECT_EQ(classOf(1000003ULL * 1000003ULL * 1000003ULL), clBluishGreen);  // a cube
    EXPECT_EQ(classOf(1'000'000'000'000'000'003ULL), clBlue);                // prime (OEIS A003617: 10^18 + 3)
}


// A short run far out is sieved by the small primes alone: every number of a
// stretch near 10^18 taken in runs of 1 to 23 numbers (the short ones) has the
// class its factorisation gives, and numbers whose rest after the primes below
// 2^12 holds two to four large factors, built from known primes.
TEST(SetsOverRuns, OmegaOfShortRunsAsFactorised)
{
    const OmegaSet omega;
    std::uint64_t n = 999'999'999'999'990'000ULL;
    for (std::size_t length = 1; n < 999'999'999'999'992'000ULL; length = length % 23 + 1) {
        const std::vector<std::uint8_t> classes = omega.ClassesOfRun(n, length);
        for (std::size_t i = 0; i < length; ++i, ++n) {
            ASSERT_EQ(PictureColours[classes[i]], omega.ColourOf(n)) << n;
        }
    }
    const auto classOf = [&](std::uint64_t m) { return PictureColours[omega.ClassesOfRun(m, 1)[0]]; };
    // 4099, 4111, 4127 and 4129 are the first primes above 2^12; 1000003 is prime
    // (OEIS A003617), so are 999999937 and 1000000007.
    EXPECT_EQ(classOf(4099ULL * 4111ULL), clOrange);                              // two below (2^12)^3
    EXPECT_EQ(classOf(999999937ULL * 1000000007ULL), clOrange);                   // two far above it
    EXPECT_EQ(classOf(4099ULL * 4111ULL * 1000000007ULL), clBluishGreen);         // three
    EXPECT_EQ(classOf(4099ULL * 4111ULL * 4127ULL * 4129ULL), clReddishPurple);   // four
    EXPECT_EQ(classOf(8ULL * 4099ULL * 4111ULL * 1000003ULL), clBlack);           // six in all
    EXPECT_EQ(classOf(1000003ULL * 1000003ULL), clOrange);                        // a square
}

TEST(NumberSets, FarNumbersByFactorisation)
{
    const std::unique_ptr<NumberSet> twins = MakeNumberSet({NumberSetId::Twins});
    int found = 0;
    for (std::int64_t n = 1000000000000; n < 1000000002000; ++n) {
        ASSERT_EQ(twins->ColourOf(static_cast<std::uint64_t>(n)), ExpectedTwinColour(n)) << n;
        found += ExpectedTwinColour(n) != 0 ? 1 : 0;
    }
    EXPECT_GT(found, 0);
    const OmegaSet omega;
    EXPECT_EQ(omega.ColourOf(1ULL << 40), clBlack);
    EXPECT_EQ(omega.ColourOf(1000000007ULL * 998244353ULL), clOrange);
    EXPECT_EQ(omega.ColourOf(1), 0U);
}

// 1 / ln n summed over a stretch is the expected count; the count of a
// million independent choices lies within five standard deviations of it.
TEST(RandomSet, HasThePrimesDensity)
{
    for (const std::uint64_t seed : {1ULL, 2ULL, 987654321ULL}) {
        const RandomSet set(seed);
        long double expected = 0;
        long double variance = 0;
        std::int64_t count = 0;
        for (std::uint64_t n = 1000000; n < 2000000; ++n) {
            const long double p = 1.0L / std::log(static_cast<long double>(n));
            expected += p;
            variance += p * (1 - p);
            count += set.Contains(n) ? 1 : 0;
        }
        EXPECT_LT(std::abs(static_cast<long double>(count) - expected), 5 * std::sqrt(variance)) << seed;
    }
    EXPECT_TRUE(RandomSet(5).Contains(2)); // 1 / ln 2 > 1
    EXPECT_FALSE(RandomSet(5).Contains(1));
}

// The same seed gives the same numbers in every picture, size and band split
// (the band split: the layouts' band tests), a different seed others.
TEST(RandomSet, SameNumbersInEveryPictureSize)
{
    const Numbers numbers{NumberSetId::Random, 42};
    const RandomSet set(42);
    for (const auto& [width, height] : {std::pair{301, 301}, std::pair{150, 97}}) {
        const TBitmap picture = test::FieldsPicture("3", "360", LayoutId::Square, width, height, nullptr, numbers);
        const View view = test::FieldsView("3", "360", LayoutId::Square, width, height);
        const Scene described(view);
        NumberAngles none;
        int seen = 0;
        for (std::int64_t n = 2; n <= PathOf(view, none)->LastNumberNear({0, 0, width - 1, height - 1}); ++n) {
            const std::optional<Place> p = described.PlaceOf(static_cast<std::uint64_t>(n));
            if (p && p->x >= 0 && p->x < width && p->y >= 0 && p->y < height) {
                ASSERT_EQ(picture.Pixel(p->x, p->y) == clBlue, set.Contains(static_cast<std::uint64_t>(n))) << n;
                ++seen;
            }
        }
        EXPECT_GT(seen, 300);
    }
    int differ = 0;
    for (std::uint64_t n = 2; n < 10000; ++n) {
        differ += RandomSet(42).Contains(n) != RandomSet(43).Contains(n) ? 1 : 0;
    }
    EXPECT_GT(differ, 500);
}

TEST(NumberSets, ReadTheirNames)
{
    EXPECT_EQ(NumbersNamed("primes"), (Numbers{NumberSetId::Primes}));
    EXPECT_EQ(NumbersNamed("twins"), (Numbers{NumberSetId::Twins}));
    EXPECT_EQ(NumbersNamed("omega"), (Numbers{NumberSetId::Omega}));
    EXPECT_EQ(NumbersNamed("random"), (Numbers{NumberSetId::Random, 1}));
    EXPECT_EQ(NumbersNamed("random:18446744073709551615"), (Numbers{NumberSetId::Random, 18446744073709551615ULL}));
    for (const char* bad : {"random:", "random:-1", "random:1x", "random:18446744073709551616", "Primes", ""}) {
        EXPECT_FALSE(NumbersNamed(bad)) << bad;
    }
    EXPECT_EQ(NameOf({NumberSetId::Random, 7}), "random:7");
    EXPECT_EQ(NumbersNamed(NameOf({NumberSetId::Random, 7})), (Numbers{NumberSetId::Random, 7}));
}

} // namespace
} // namespace varnik
