// The search for the richest quadratics: its sieve of estimates against products worked
// out here from RootCount, its constants against published ones, the published records
// of k^2 + k + A, and its top lists against the straightforward ranking of every
// polynomial, on several threads and in parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "polynomialsearch.h"
#include "primes.h"

namespace varnik {
namespace {

SearchSpace Space(const std::string& form, std::vector<ParameterRange> ranges)
{
    return SearchSpace(ParseSearchForm(form), std::move(ranges));
}

// ln of prod (1 - omega(p)/p) / (1 - 1/p) over the primes below bound, with omega(p)
// from RootCount: -infinity when p divides every value.
double PlainLogProduct(const Quadratic& f, std::int64_t bound)
{
    double sum = 0;
    for (std::int64_t p = 2; p < bound; ++p) {
        if (!test::IsPrimeByTrialDivision(p)) {
            continue;
        }
        const auto omega = static_cast<double>(RootCount(f, static_cast<std::uint64_t>(p)));
        const double P = static_cast<double>(p);
        sum += omega == P ? -std::numeric_limits<double>::infinity() : std::log((1 - omega / P) / (1 - 1 / P));
    }
    return sum;
}

struct SieveCase {
    const char* name;
    std::string form;
    std::vector<ParameterRange> ranges;
    std::int64_t first, fromEnd; // the indices first .. size - fromEnd - 1
};

class SieveAgainstPlainProduct : public testing::TestWithParam<SieveCase> { };

TEST_P(SieveAgainstPlainProduct, EveryEstimate)
{
    const SieveCase& c = GetParam();
    const SearchSpace space = Space(c.form, c.ranges);
    const IndexRange range{c.first, space.Size() - c.fromEnd};
    const std::vector<float> estimates = SieveEstimates(space, range);
    ASSERT_EQ(static_cast<std::int64_t>(estimates.size()), range.Size());
    for (std::int64_t index = range.first; index < range.end; ++index) {
        const Quadratic f = space.At(space.ValuesAt(index));
        const float estimate = estimates[static_cast<std::size_t>(index - range.first)];
        if (f.a == 0) {
            EXPECT_TRUE(std::isnan(estimate)) << FormatPolynomial(f);
            continue;
        }
        const double plain = PlainLogProduct(f, EstimateBounds[0]);
        if (std::isinf(plain)) {
            EXPECT_EQ(estimate, plain) << FormatPolynomial(f);
        } else {
            ASSERT_NEAR(estimate, plain, 5e-5) << FormatPolynomial(f) << " at index " << index;
            EXPECT_NEAR(EstimateLogC(f, 0), plain, 1e-12) << FormatPolynomial(f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SieveAgainstPlainProduct,
    testing::ValuesIn(std::vector<SieveCase>{
        // Rows longer than every sieving prime, with negative values, p | a, and a row
        // where a = 0 throughout.
        {"LongRowsAndALinearRow", "Ak^2+3k+B", {{'A', -3, 3}, {'B', -700, 100}}, 0, 0},
        // The leading coefficient sieved: a = 0 at one place, and 7 | A makes 7 divide every value.
        {"SievedLeadingCoefficient", "Ak^2+Ak+7", {{'A', -600, 600}}, 0, 0},
        // A range that starts and ends inside rows, as a part does.
        {"PartInsideRows", "4k^2+bk+c", {{'b', -5, 5}, {'c', 1, 1000}}, 1500, 700},
        // Rows shorter than most sieving primes: a period of the row's length.
        {"ShortRows", "k^2+bk+c", {{'b', -30, 30}, {'c', 0, 2}}, 0, 0},
    }),
    [](const testing::TestParamInfo<SieveCase>& info) { return info.param.name; });

struct PublishedBest {
    const char* name;
    std::string form;
    std::vector<ParameterRange> ranges;
    std::string best;        // as the marking writes it
    double C = 0;            // published, or 0 where only the polynomial is
    double tolerance = 1e-9; // relative
};

class SearchPublished : public testing::TestWithParam<PublishedBest> { };

TEST_P(SearchPublished, TopPolynomialAndItsC)
{
    const PublishedBest& c = GetParam();
    const SearchSpace space = Space(c.form, c.ranges);
    const SearchResult result = SearchRichest(space, {0, space.Size()}, 1, 2);
    ASSERT_EQ(result.richest.size(), 1U);
    EXPECT_EQ(FormatPolynomial(result.richest[0].f), c.best);
    if (c.C > 0) {
        EXPECT_NEAR(result.richest[0].constant.C, c.C, c.C * c.tolerance);
    }
    EXPECT_LT(result.statistics.largestDeviation, EstimateMargins[2]) << "an estimate missed C by more than its margin";
}

// Tables of Conjecture F (Shanks; OEIS A221712, A331941) give prod over p > 2 of
// (1 - omega(p)/p) / (1 - 1/p), or half of it, with the count by ln k: C here, the
// Bateman–Horn constant, has the factor of p = 2 besides, (1 - omega(2)/2) / (1 - 1/2) =
// 2 for k^2 + k + A with A odd (omega(2) = 0), and it is twice the half listed for k^2 + 1.
const double Euler = 2 * 3.31977317747142166532;        // OEIS A221712, for n^2 + n + 41
const double SquarePlusOne = 2 * 0.68640673140912300455; // OEIS A331941, half of C for n^2 + 1

// Single polynomials.
INSTANTIATE_TEST_SUITE_P(Constants, SearchPublished,
    testing::ValuesIn(std::vector<PublishedBest>{
        {"EulerPolynomial", "k^2+k+A", {{'A', 41, 41}}, "k² + k + 41", Euler},
        {"SquarePlusOne", "k^2+A", {{'A', 1, 1}}, "k² + 1", SquarePlusOne},
        // A diagonal of the square spiral from 1 (1, 5, 17, 37, ...): 4k^2 + 1 = (2k)^2 + 1
        // has omega(p) of k^2 + 1 for odd p, but omega(2) = 0 instead of 1, twice the factor.
        {"SpiralDiagonalFromOne", "4k^2+bk+1", {{'b', 0, 0}}, "4k² + 1", 2 * SquarePlusOne},
        // The spiral from 41's diagonal of Euler's primes, 4k^2 - 2k + 41 = n^2 - n + 41 at
        // n = 2k: omega(p) as for n^2 + n + 41 at every p (both odd throughout), so its C.
        {"SpiralDiagonalOfEuler", "4k^2+bk+c", {{'b', -2, -2}, {'c', 41, 41}}, "4k² - 2k + 41", Euler},
    }),
    [](const testing::TestParamInfo<PublishedBest>& info) { return info.param.name; });

// The records of C among k^2 + k + A, OEIS A331940 (the same normalisation: C(41) =
// 6.63955 there): 1, 11, 17, 41, 21377, 27941, 41537, 55661, ... Each is the best of the
// A below the next. Beeger's 27941 has C = 2 * 3.6319998 (D. Shanks, as quoted in R. K.
// Guy, Unsolved Problems in Number Theory, 3rd ed., A17, to the 8 digits given there).
INSTANTIATE_TEST_SUITE_P(Records, SearchPublished,
    testing::ValuesIn(std::vector<PublishedBest>{
        {"One", "k^2+k+A", {{'A', 1, 10}}, "k² + k + 1"},
        {"Eleven", "k^2+k+A", {{'A', 1, 16}}, "k² + k + 11"},
        {"Seventeen", "k^2+k+A", {{'A', 1, 40}}, "k² + k + 17"},
        {"Euler", "k^2+k+A", {{'A', 1, 21376}}, "k² + k + 41", Euler},
        {"After41", "k^2+k+A", {{'A', 1, 27940}}, "k² + k + 21377"},
        {"Beeger", "k^2+k+A", {{'A', 1, 41536}}, "k² + k + 27941", 2 * 3.6319998, 2e-8},
        {"After27941", "k^2+k+A", {{'A', 1, 55660}}, "k² + k + 41537"},
        {"After41537", "k^2+k+A", {{'A', 1, 115720}}, "k² + k + 55661"},
    }),
    [](const testing::TestParamInfo<PublishedBest>& info) { return info.param.name; });

// Whether g(k) = f(k + t) or f(t - k) for some small t: the same values, worked out here
// by evaluating, where the search's shift classes say it by coefficients.
bool SameValues(const Quadratic& f, const Quadratic& g)
{
    const auto value = [](const Quadratic& q, std::int64_t x) { return (q.a * x + q.b) * x + q.c; };
    for (std::int64_t t = -40; t <= 40; ++t) {
        for (const std::int64_t sign : {1, -1}) {
            bool same = true;
            for (std::int64_t k = -3; k <= 3 && same; ++k) {
                same = value(g, k) == value(f, sign * k + t);
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

// The straightforward ranking: C of every polynomial, one of each set of the same values
// (the one of the smallest parameters), the largest C first, then by parameters.
std::vector<RichPolynomial> RankEveryPolynomial(const SearchSpace& space)
{
    std::vector<RichPolynomial> classes;
    for (std::int64_t index = 0; index < space.Size(); ++index) {
        const std::vector<std::int64_t> values = space.ValuesAt(index);
        const Quadratic f = space.At(values);
        const auto same = std::find_if(
            classes.begin(), classes.end(), [&f](const RichPolynomial& x) { return SameValues(x.f, f); });
        if (same == classes.end()) {
            classes.push_back({values, f, {}});
        } else if (values < same->values) {
            *same = {values, f, {}};
        }
    }
    for (RichPolynomial& x : classes) {
        x.constant = HardyLittlewoodConstant(x.f);
    }
    std::sort(classes.begin(), classes.end(), [](const RichPolynomial& x, const RichPolynomial& y) {
        return x.constant.C != y.constant.C ? x.constant.C > y.constant.C : x.values < y.values;
    });
    return classes;
}

void ExpectSameList(const std::vector<RichPolynomial>& found, const std::vector<RichPolynomial>& expected,
    std::size_t top, const std::string& what)
{
    ASSERT_EQ(found.size(), std::min(top, expected.size())) << what;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].values, expected[i].values) << what << ", place " << i + 1;
        EXPECT_EQ(found[i].constant.C, expected[i].constant.C) << what << ", place " << i + 1;
        EXPECT_EQ(found[i].constant.whyZeroEnglish, expected[i].constant.whyZeroEnglish) << what;
    }
}

// k^2 + bk + c for |b| <= 3, 1 <= c <= 6: 42 polynomials, 15 sets of the same values
// (k^2 + 3k + 5 is k^2 + k + 3 moved by 1, k^2 - k + c is k^2 + k + c mirrored), the
// squares (k + 1)^2 and k^2 + k (b^2 - 4c a square) and those with every value even
// (b odd, c even), whose C is 0 and which come last, by their parameters.
TEST(SearchTop, MatchesTheStraightforwardRanking)
{
    const SearchSpace space = Space("k^2+bk+c", {{'b', -3, 3}, {'c', 1, 6}});
    const std::vector<RichPolynomial> expected = RankEveryPolynomial(space);
    ASSERT_EQ(expected.size(), 15U);
    ASSERT_EQ(expected.back().constant.C, 0);

    ExpectSameList(SearchRichest(space, {0, space.Size()}, 5, 3).richest, expected, 5, "top 5 on 3 threads");
    ExpectSameList(SearchRichest(space, {0, space.Size()}, 40, 1).richest, expected, 40, "top 40 on 1 thread");

    // Parts searched apart and merged; the sets of the same values straddle the parts.
    std::vector<RichPolynomial> parts;
    for (std::int64_t part = 1; part <= 3; ++part) {
        for (RichPolynomial& x : SearchRichest(space, PartOfSearch(space.Size(), part, 3), 6, 2, nullptr, true).richest) {
            parts.push_back(std::move(x));
        }
    }
    ExpectSameList(MergeRichest(parts, 6), expected, 6, "3 parts merged");
}

// Polynomials of equal C tie at the edge of the top: with keepTies all of them stay,
// ordered by parameters; the merge cuts them at top otherwise.
TEST(SearchTop, KeepsTiesForTheMerge)
{
    // 15k^2 + k + 1 (B = 0) and 15k^2 + 11k + 3 (B = 1) share the discriminant -59 and
    // omega(p) at every p, so C, yet have different values.
    const SearchSpace space = Space("15k^2 + 10Bk + k + 2B + 1", {{'B', 0, 1}});
    const SearchResult once = SearchRichest(space, {0, space.Size()}, 1, 2, nullptr, true);
    ASSERT_GE(once.richest.size(), 2U);
    EXPECT_EQ(once.richest[0].constant.C, once.richest[1].constant.C);
    EXPECT_LT(once.richest[0].values, once.richest[1].values);
    EXPECT_EQ(MergeRichest(once.richest, 1).size(), 1U);
}

// With no polynomial of C > 0 the top is those of C = 0, by parameters, with their reasons;
// a polynomial whose k^2 coefficient is 0 is left out.
TEST(SearchTop, ZerosWhenNothingElse)
{
    const SearchSpace space = Space("Ak^2+Ak+2A", {{'A', -1, 3}});
    const std::vector<RichPolynomial> found = SearchRichest(space, {0, space.Size()}, 10, 2).richest;
    ASSERT_EQ(found.size(), 4U);
    EXPECT_EQ(found[0].values, std::vector<std::int64_t>{-1});
    EXPECT_EQ(found[0].constant.whyZeroEnglish, "every value is divisible by 2");
    EXPECT_EQ(found[3].values, std::vector<std::int64_t>{3});
    EXPECT_EQ(found[3].constant.whyZeroEnglish, "every value is divisible by 3");
}

} // namespace
} // namespace varnik
