// The polynomial sieve against the count that tests every value, and against
// published counts; the 128-bit primality test it falls back on against known primes
// and strong pseudoprimes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "polynomialsieve.h"
#include "primality.h"
#include "primes.h"
#include "sievingprimes.h"

namespace varnik {
namespace {

UInt128 Parse128(const std::string& digits)
{
    UInt128 n = 0;
    for (const char d : digits) {
        n = n * 10 + static_cast<unsigned>(d - '0');
    }
    return n;
}

struct Known128 {
    const char* name;
    std::string digits;
    bool prime;
};

class IsPrime128Known : public testing::TestWithParam<Known128> { };

TEST_P(IsPrime128Known, Decides)
{
    EXPECT_EQ(IsPrime128(Parse128(GetParam().digits)), GetParam().prime) << GetParam().digits;
}

// Mersenne primes and F. N. Cole's factors of 2^67 - 1; psi_12 and psi_13, the smallest
// strong pseudoprimes to the first 12 and 13 prime bases (Sorenson and Webster, Math.
// Comp. 86 (2017)): the first fails base 41, the second only the bases past the proof.
INSTANTIATE_TEST_SUITE_P(Primality, IsPrime128Known,
    testing::ValuesIn(std::vector<Known128>{
        {"LargestPrimeBelow2To64", "18446744073709551557", true},
        {"SmallestPrimeAbove2To64", "18446744073709551629", true}, {"Mersenne89", "618970019642690137449562111", true},
        {"Mersenne107", "162259276829213363391578010288127", true},
        {"Mersenne127", "170141183460469231731687303715884105727", true},
        {"Mersenne67ByCole", "147573952589676412927", false}, {"Psi12", "318665857834031151167461", false},
        {"Psi13", "3317044064679887385961981", false},
        {"Mersenne61Squared", "5316911983139663487003542222693990401", false},
        {"PrimesAroundTwoTo63", "85070591730234615902737140005361155371", false}, // (2^63 - 25) (2^63 + 29)
    }),
    [](const auto& info) { return info.param.name; });

TEST(SievingPrimes, SegmentsAgreeWithTrialDivision)
{
    const std::vector<std::uint32_t> base = PrimesUpTo(1 << 17);
    std::vector<std::uint64_t> primes;
    PrimesBetween(0, 1000, base, primes);
    PrimesBetween(4'000'000'000ULL - 1, 4'000'000'000ULL + 3'000'000, base, primes); // several segments
    std::vector<std::uint64_t> expected;
    for (std::int64_t n = 0; n < 1000; ++n) {
        if (test::IsPrimeByTrialDivision(n)) {
            expected.push_back(static_cast<std::uint64_t>(n));
        }
    }
    for (std::int64_t n = 4'000'000'000LL - 1; n < 4'000'000'000LL + 3'000'000; ++n) {
        if (IsPrime64(static_cast<std::uint64_t>(n))) {
            expected.push_back(static_cast<std::uint64_t>(n));
        }
    }
    EXPECT_EQ(primes, expected);
}

// The expected count term by term: C / ln f(k) over the values of at least 2
// (InverseLogSum), each value's share capped at 1, the most a probability can be.
double TermByTerm(const Quadratic& f, KRange range, double C)
{
    double sum = C * InverseLogSum(f, range.first, range.last);
    for (std::int64_t k = range.first; k <= range.last; ++k) {
        const long double kk = static_cast<long double>(k);
        const auto value = static_cast<double>((f.a * kk + f.b) * kk + f.c);
        if (value >= 2 && C / std::log(value) > 1) {
            sum -= C / std::log(value) - 1;
        }
    }
    return sum;
}

struct SieveCase {
    std::string name;
    Quadratic f;
    KRange range;
};

// Every kind the sieve treats apart, with coefficients and ranges drawn at random (a
// fixed seed): linear and quadratic, negative coefficients, falling parabolas, values
// below 2, fixed prime divisors, square discriminants, constants, values near and
// past 2^64.
std::vector<SieveCase> RandomCases()
{
    std::mt19937_64 random(20261216);
    const auto draw = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    std::vector<SieveCase> cases;
    for (int i = 0; i < 4; ++i) {
        const std::int64_t first = draw(0, 1'000'000);
        const std::string n = std::to_string(i);
        cases.push_back(
            {"Linear" + n, {0, draw(-50, 50) | 1, draw(-1000, 1'000'000'000)}, {first, first + draw(1, 20000)}});
        cases.push_back({"Quadratic" + n, {draw(1, 30), draw(-1000, 1000), draw(-100000, 100000)},
            {first, first + draw(1, 20000)}});
        cases.push_back({"Falling" + n, {-draw(1, 5), draw(0, 100000), draw(1, 1'000'000'000'000)},
            {first / 10, first / 10 + draw(1, 20000)}});
        const std::int64_t root = draw(1, 1000); // (k + root)(k + root + d) has a square discriminant
        const std::int64_t d = draw(1, 6);
        cases.push_back({"Factors" + n, {1, 2 * root + d, root * (root + d)}, {0, draw(1, 3000)}});
        const std::int64_t g = std::vector<std::int64_t>{2, 3, 5, 7919}[static_cast<std::size_t>(i)];
        cases.push_back({"FixedDivisor" + n, {g * draw(0, 3), g * draw(-5, 5), g * draw(-3, 3) + (i == 0 ? 2 : 0)},
            {0, draw(100, 5000)}});
        // Values just below 2^64: a k^2 with k near 2^32 / sqrt(a).
        const std::int64_t a = draw(1, 16);
        const auto top = static_cast<std::int64_t>(std::sqrt(1.8e19 / static_cast<double>(a)));
        cases.push_back({"Near2To64_" + n, {a, draw(-1000, 1000) | 1, draw(-1000, 1000) | 1}, {top - 3000, top}});
        cases.push_back({"Past2To64_" + n, {a, draw(-1000, 1000) | 1, draw(-1000, 1000) | 1}, {top, top + 3000}});
        // f = e (alpha k + beta)(gamma k + delta) + 1 far out: survivors decided by proofs.
        const std::int64_t e = std::vector<std::int64_t>{1, 2, 3, 6}[static_cast<std::size_t>(i)];
        const std::int64_t alpha = draw(1, 3);
        const std::int64_t beta = draw(-50, 50);
        const std::int64_t gamma = draw(1, 3);
        const std::int64_t delta = draw(-50, 50);
        const std::int64_t far = draw(1'000'000'000, 300'000'000'000);
        const Quadratic split{e * alpha * gamma, e * (alpha * delta + beta * gamma), e * beta * delta + 1};
        cases.push_back({"SplitMinusOneFar" + n, split, {far, far + 3000}});
    }
    cases.push_back({"KSquaredPlusOneFar", {1, 0, 1}, {999'999'995'000, 1'000'000'000'000}}); // values near 10^24
    cases.push_back({"TwoKSquaredMinusOneFar", {2, 0, -1}, {999'999'997'000, 1'000'000'000'000}});
    cases.push_back({"DiagonalFar", {4, -2, 1}, {499'999'997'000, 500'000'000'000}});
    cases.push_back({"EulerFar", {1, 1, 41}, {999'999'997'000, 1'000'000'000'000}}); // no split: the strong tests
    cases.push_back({"ConstantPrime", {0, 0, 1'000'000'007}, {5, 500}});
    cases.push_back({"ConstantComposite", {0, 0, 1'000'000'008}, {5, 500}});
    cases.push_back({"Consecutive", {0, 1, 0}, {0, 50000}});
    cases.push_back({"ConsecutiveFalling", {0, -1, 70000}, {3, 80000}});
    cases.push_back({"DipsBelowTwo", {1, -30, 200}, {0, 40}});
    cases.push_back({"ValueEqualsSievingPrime", {1, 0, -1}, {0, 300}}); // k^2 - 1: 3 = f(2)
    return cases;
}

class SieveAgainstOneByOne : public testing::TestWithParam<SieveCase> { };

// Same primes and values as testing each value, on one and three threads; the
// expected count within 1e-8 of the sum taken term by term.
TEST_P(SieveAgainstOneByOne, SameCounts)
{
    const SieveCase& c = GetParam();
    const PolynomialPrimeCount one = CountPrimeValuesOneByOne(c.f, c.range);
    const PolynomialPrimeCount sieved = CountPrimeValues(c.f, c.range, 1);
    const PolynomialPrimeCount threaded = CountPrimeValues(c.f, c.range, 3);
    EXPECT_EQ(sieved.primes, one.primes) << FormatPolynomial(c.f);
    EXPECT_EQ(sieved.values, one.values);
    EXPECT_EQ(threaded.primes, one.primes);
    EXPECT_EQ(threaded.values, one.values);
    EXPECT_EQ(threaded.expectedUnits, sieved.expectedUnits);
    const double termByTerm = TermByTerm(c.f, c.range, one.constant.C);
    EXPECT_NEAR(sieved.Expected(), termByTerm, 1e-8 * termByTerm + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(PolynomialSieve, SieveAgainstOneByOne, testing::ValuesIn(RandomCases()),
    [](const auto& info) { return info.param.name; });

// With the memory of one block the window holds 2^21 k: ranges across its edges, where
// the small primes carry their offsets over and the large ones start again.
TEST(PolynomialSieve, WindowEdges)
{
    const std::int64_t edge = std::int64_t{1} << 21;
    for (const Quadratic& f : {Quadratic{1, 1, 41}, Quadratic{0, 6, -1}, Quadratic{-1, 3'000'000, 7}}) {
        const KRange range{1000, edge + 1100};
        const PolynomialPrimeCount one = CountPrimeValuesOneByOne(f, range);
        const PolynomialPrimeCount small = CountPrimeValues(f, range, 2, nullptr, 1);
        EXPECT_EQ(small.primes, one.primes) << FormatPolynomial(f);
        EXPECT_EQ(small.values, one.values) << FormatPolynomial(f);
    }
}

// From 2^20 terms on, an f whose values are even in one class of k mod 2 is sieved in
// the other class alone: ranges that start and end in either class, one that holds
// f(1) = 2 (prime, in the even class), and the same counts as every value tested.
TEST(PolynomialSieve, OneClassOfKModTwo)
{
    const std::int64_t terms = std::int64_t{1} << 20;
    const struct {
        Quadratic f;
        KRange range;
    } cases[] = {
        {{1, 0, 1}, {0, terms + 4}},                                        // k^2 + 1 from 0: f(1) = 2
        {{1, 0, 1}, {999'999'999, 999'999'999 + terms}},                    // starts odd, values near 10^18
        {{1, 0, 1}, {999'998'000'001, 999'998'000'001 + terms}},            // values near 10^24: the survivors proven
        {{4, 3, 5}, {123'456'790, 123'456'790 + terms + 1}},                // b odd: the odd k give even values
        {{-2, 1'000'000'001, 7}, {100'000'000, 100'000'000 + terms - 1}},  // falling, a leading coefficient of -2
    };
    for (const auto& c : cases) {
        std::array<Quadratic, 2> halves{};
        ASSERT_TRUE(HalvesByParity(c.f, halves)) << FormatPolynomial(c.f);
        const PolynomialPrimeCount one = CountPrimeValuesOneByOne(c.f, c.range);
        const PolynomialPrimeCount sieved = CountPrimeValues(c.f, c.range, 2);
        EXPECT_EQ(sieved.primes, one.primes) << FormatPolynomial(c.f) << " from " << c.range.first;
        EXPECT_EQ(sieved.values, one.values) << FormatPolynomial(c.f) << " from " << c.range.first;
        EXPECT_EQ(sieved.expectedUnits, one.expectedUnits) << FormatPolynomial(c.f) << " from " << c.range.first;
    }
    std::array<Quadratic, 2> halves{};
    EXPECT_FALSE(HalvesByParity({1, 1, 41}, halves)); // every value odd
    EXPECT_FALSE(HalvesByParity({2, 0, -1}, halves));
}

// Published: the primes b^2 + 1 for b <= 10^7 (OEIS A206709: 456362), and the sum
// of 1 / ln f(k) by cells against the sum term by term.
TEST(PolynomialSieve, PublishedCountOfKSquaredPlusOne)
{
    const PolynomialPrimeCount count = CountPrimeValues({1, 0, 1}, {1, 10'000'000}, 2);
    EXPECT_EQ(count.primes, 456362U);
    EXPECT_EQ(count.values, 10'000'000U);
    const double termByTerm = TermByTerm({1, 0, 1}, {1, 10'000'000}, count.constant.C);
    EXPECT_NEAR(count.Expected(), termByTerm, 1e-9 * termByTerm);
}

// Parts tile the whole without gap or overlap, start at cell borders (but the first),
// hold at least one term up to MostParts, and differ in size by at most two cells.
TEST(PolynomialSieve, PartsTileTheRange)
{
    for (const KRange whole :
        {KRange{0, 8191}, KRange{1, 300000}, KRange{123457, 98765432}, KRange{5, 10'000'000'004}}) {
        for (std::int64_t parts = 1; parts <= std::min<std::int64_t>(MostParts(whole), 40); ++parts) {
            std::int64_t next = whole.first;
            std::int64_t smallest = whole.last;
            std::int64_t largest = 0;
            for (std::int64_t part = 1; part <= parts; ++part) {
                const KRange range = PartOfRange(whole, part, parts);
                ASSERT_EQ(range.first, next) << part << "/" << parts;
                ASSERT_LE(range.first, range.last) << part << "/" << parts;
                EXPECT_TRUE(part == 1 || range.first % ExpectedCellTerms == 0);
                smallest = std::min(smallest, range.last - range.first + 1);
                largest = std::max(largest, range.last - range.first + 1);
                next = range.last + 1;
            }
            EXPECT_EQ(next, whole.last + 1);
            EXPECT_LE(largest - smallest, 2 * ExpectedCellTerms);
        }
    }
}

// Near 2^63 the shares of the terms and the end of the last part pass 2^63: the parts
// still tile the whole.
TEST(PolynomialSieve, PartsOfTheLargestRanges)
{
    constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
    for (const KRange whole : {KRange{0, Largest}, KRange{Largest - 100000, Largest}, KRange{7, Largest - 1}}) {
        for (const std::int64_t parts : {std::int64_t{1}, std::int64_t{2}, std::int64_t{7}}) {
            Int128 next = whole.first;
            for (std::int64_t part = 1; part <= parts; ++part) {
                const KRange range = PartOfRange(whole, part, parts);
                ASSERT_EQ(range.first, next) << part << "/" << parts << " of " << whole.first;
                ASSERT_LE(range.first, range.last) << part << "/" << parts << " of " << whole.first;
                next = static_cast<Int128>(range.last) + 1;
            }
            EXPECT_TRUE(next == static_cast<Int128>(whole.last) + 1);
        }
    }
    EXPECT_EQ(MostParts({0, Largest}), std::int64_t{1} << 50); // 2^63 terms in cells of 2^12, two a part
}

TEST(PolynomialSieve, RefusesValuesPast2To127)
{
    EXPECT_THROW(CountPrimeValues({1'000'000, 0, 1}, {1'000'000'000'000'000'000, 1'000'000'000'000'000'100}, 1),
        std::invalid_argument);
    EXPECT_THROW(CountPrimeValues({1, 0, 1}, {0, MaxCountTerms}, 1), std::invalid_argument);
}

} // namespace
} // namespace varnik
