// The read-out's line on the expected primes of a marking, from published constants
// and hand-checked facts of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "expectedprimes.h"

namespace varnik {
namespace {

// C of k^2 + 1: twice OEIS A331941 (0.68640673140912300455).
constexpr double SquarePlusOne = 1.3728134628182460;

struct Weighted {
    std::int64_t number;
    double C; // the constant this number counts with
};

struct ExpectedCase {
    const char* name;
    Marking marking;
    std::vector<Weighted> numbers;
    std::string constants; // what the line shows after "C = "; empty: the whole line is zero
    std::string zeroLine = {};
};

std::string GermanOneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string german = text;
    german[german.find('.')] = ',';
    return german;
}

const std::vector<ExpectedCase> Cases{
    {"SquarePlusOne", Marking::Polynomial({1, 0, 1}),
        {{1, 0}, {2, SquarePlusOne}, {5, SquarePlusOne}, {10, SquarePlusOne}, {17, SquarePlusOne}, {26, SquarePlusOne}},
        "1,37"},
    {"EvenValues", Marking::Polynomial({1, 1, 2}), {{2, 0}, {4, 0}, {8, 0}}, {},
        "Hardy–Littlewood: C = 0, jeder Wert ist durch 2 teilbar"},
    // The falling line through 1: down to the right 1, 5, 17, 37 (4k^2 + 1, twice the
    // constant of k^2 + 1, as no value is even), up to the left the odd squares 9, 25, 49.
    {"FallingThroughOne", Marking::Line(1, LineDirection::Falling),
        {{1, 0}, {5, 2 * SquarePlusOne}, {9, 0}, {17, 2 * SquarePlusOne}, {25, 0}, {37, 2 * SquarePlusOne}, {49, 0}},
        "2,75 und 0: zerfällt in (2k + 1) · (2k + 1)"},
};

class ExpectedLine : public testing::TestWithParam<ExpectedCase> { };

TEST_P(ExpectedLine, SumsEachNumbersConstantOverItsLogarithm)
{
    const ExpectedCase& c = GetParam();
    std::vector<std::int64_t> numbers;
    double expected = 0;
    for (const Weighted& w : c.numbers) {
        numbers.push_back(w.number);
        // A number's share is at most 1, the most a probability can be: 2 on k^2 + 1
        // (C / ln 2 = 1.98) and 5 on 4k^2 + 1 (2.75 / ln 5 = 1.71) count 1.
        expected += w.number >= 2 ? std::min(w.C / std::log(static_cast<double>(w.number)), 1.0) : 0;
    }
    EXPECT_NEAR(ExpectedPrimes(c.marking, numbers), expected, 1e-5 * expected + 1e-12);
    EXPECT_EQ(DescribeExpectedPrimes(c.marking, numbers),
        c.constants.empty()
            ? c.zeroLine
            : "erwartet " + GermanOneDecimal(expected) + " (Hardy–Littlewood, C = " + c.constants + ")");
}

INSTANTIATE_TEST_SUITE_P(Markings, ExpectedLine, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<ExpectedCase>& info) { return info.param.name; });

} // namespace
} // namespace varnik
