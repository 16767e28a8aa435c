// The forms and ranges a search takes and refuses, the numbering of its polynomials,
// its parts, and which polynomials count as the same up to a shift of k.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "searchspace.h"

namespace varnik {
namespace {

struct FormCase {
    const char* name;
    std::string text;
    std::string letters;
    AffineCoefficient coefficients[3];
    std::string written; // as SearchFormText writes it back
};

class SearchForms : public testing::TestWithParam<FormCase> { };

TEST_P(SearchForms, ReadAndWrittenBack)
{
    const FormCase& c = GetParam();
    const SearchForm form = ParseSearchForm(c.text);
    EXPECT_EQ(form.letters, c.letters);
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(form.coefficients[e], c.coefficients[e]) << "coefficient " << e;
    }
    EXPECT_EQ(SearchFormText(form), c.written);
    EXPECT_EQ(ParseSearchForm(c.written), form);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchForms,
    testing::ValuesIn(std::vector<FormCase>{
        {"EulerAddend", "k^2+k+A", "A", {{1, {0}}, {1, {0}}, {0, {1}}}, "k^2+k+A"},
        {"SpiralDiagonal", "4k^2 + bk + c", "bc", {{4, {0, 0}}, {0, {1, 0}}, {0, {0, 1}}}, "4k^2+bk+c"},
        {"FactorsAndStars", "2*A*k² - 3Bk + 1", "AB", {{0, {2, 0}}, {0, {0, -3}}, {1, {0, 0}}}, "2Ak^2-3Bk+1"},
        // Terms of a power add up; letters come in ASCII order whatever the order written.
        {"SameLetterTwice", "c + 2c - b*k + k^2 - 5", "bc", {{1, {0, 0}}, {0, {-1, 0}}, {-5, {0, 3}}},
            "k^2-bk-5+3c"},
        {"ParameterLeading", "-Ak^2 + Ak + 1", "A", {{0, {-1}}, {0, {1}}, {1, {0}}}, "-Ak^2+Ak+1"},
        {"NoParameters", "k^2+1", "", {{1, {}}, {0, {}}, {1, {}}}, "k^2+1"},
    }),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

struct Refusal {
    const char* name;
    std::string text;
    std::string says; // part of the message
};

class RefusedForms : public testing::TestWithParam<Refusal> { };

TEST_P(RefusedForms, SayWhyAndWhere)
{
    try {
        ParseSearchForm(GetParam().text);
        FAIL() << "accepted " << GetParam().text;
    } catch (const SearchInputError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Search, RefusedForms,
    testing::ValuesIn(std::vector<Refusal>{
        {"Empty", " ", "the form is empty"},
        {"ParameterSquared", "k^2+A^2", "the parameter 'A' is raised to a power"},
        {"ProductOfParameters", "ABk^2", "no product of two (character 2)"},
        {"ParameterAfterK", "k^2 + kA", "before k, as in 4Ak^2 (character 8)"},
        {"NumberApartFromItsK", "4 k^2", "between the number and 'k' a '*'"},
        {"ParameterApartFromItsK", "A k^2", "between the parameter and 'k'"},
        {"Cube", "k^3+1", "the exponent must be 2"},
        {"NoSquare", "Ak + 1", "has no k^2 term"},
        {"SquareCancels", "k^2 - k^2 + Ak", "has no k^2 term"},
        {"ParameterCancels", "k^2 + 3Bk + 1 - 3Bk", "the parameter 'B' of 'k^2 + 3Bk + 1 - 3Bk' cancels out"},
        {"ControlCharacterEscaped", "k^2\n+1", "not '\\n' (character 4)"},
        {"NumberBeyond64Bits", "9223372036854775808k^2", "too large for 64 bits"},
        {"SumBeyond64Bits", "9223372036854775807k^2 + k^2", "too large for 64 bits"},
        {"MissingTerm", "k^2 +", "a term is missing after '+'"},
        {"StrayCharacter", "k^2 + k + 41)", "'+' or '-' is expected here, not ')' (character 13)"},
        {"StarWithoutFactor", "k^2 + 2*", "after '*' a parameter or k is missing"},
    }),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(ParameterRanges, ReadAndRefused)
{
    EXPECT_EQ(ParseParameterRange("A=1..1000000"), (ParameterRange{'A', 1, 1000000}));
    EXPECT_EQ(ParseParameterRange("b=-9223372036854775808..-5"), (ParameterRange{'b', INT64_MIN, -5}));
    EXPECT_EQ(ParameterRangeText({'c', -3, 7}), "c=-3..7");
    const std::vector<std::pair<std::string, std::string>> refused{
        {"A1..5", "not of the form X=LO..HI"},
        {"A=5", "not of the form X=LO..HI"},
        {"AB=1..5", "not of the form X=LO..HI"},
        {"A=+1..5", "whole numbers"},
        {"A=1..9223372036854775808", "within 64 bits"},
        {"A=1 ..5", "whole numbers"},
        {"A=5..1", "is empty"},
        {"k=1..5", "k is the variable"},
    };
    for (const auto& [text, says] : refused) {
        try {
            ParseParameterRange(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const SearchInputError& error) {
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << text << ": " << error.what();
        }
    }
}

TEST(SearchSpaces, RefuseRangesThatDoNotFitTheForm)
{
    const std::vector<std::tuple<std::string, std::vector<ParameterRange>, std::string>> refused{
        {"k^2+k+A", {{'B', 1, 5}}, "has no parameter B"},
        {"4k^2+bk+c", {{'b', 1, 5}}, "the parameter c of 4k^2+bk+c has no range"},
        {"k^2+k+A", {{'A', 1, 5}, {'A', 7, 9}}, "more than one"},
        {"k^2+Bk+A", {{'A', 0, (std::int64_t{1} << 31) - 1}, {'B', 0, std::int64_t{1} << 31}}, "more than 2^62"},
        {"4Ak^2+1", {{'A', 1, (std::int64_t{1} << 60) + 1}}, "k^2 coefficient of 4Ak^2+1 reaches beyond 2^62"},
        {"k^2+Ak-Bk+1",
            {{'A', -(std::int64_t{1} << 62), -(std::int64_t{1} << 62)}, {'B', std::int64_t{1} << 62, std::int64_t{1} << 62}},
            "k coefficient"},
    };
    for (const auto& [form, ranges, says] : refused) {
        try {
            SearchSpace(ParseSearchForm(form), ranges);
            ADD_FAILURE() << "accepted " << form;
        } catch (const SearchInputError& error) {
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << form << ": " << error.what();
        }
    }
    // At the limit exactly: every coefficient within 2^62.
    EXPECT_EQ(SearchSpace(ParseSearchForm("Ak^2+1"), {{'A', 1, std::int64_t{1} << 62}}).Size(), std::int64_t{1} << 62);
}

// The numbering is nested loops in ASCII order with the longest range innermost:
// here c (4 values) runs fastest, then a, then b.
TEST(SearchSpaces, NumberThePolynomialsAsNestedLoops)
{
    const SearchSpace space(ParseSearchForm("ak^2+bk+c"), {{'c', 5, 8}, {'b', -1, 0}, {'a', 2, 4}});
    ASSERT_EQ(space.Size(), 24);
    EXPECT_EQ(space.Form().letters, "abc");
    EXPECT_EQ(space.Sieved(), 2);
    EXPECT_EQ(space.RowLength(), 4);
    std::int64_t index = 0;
    for (std::int64_t a = 2; a <= 4; ++a) {
        for (std::int64_t b = -1; b <= 0; ++b) {
            for (std::int64_t c = 5; c <= 8; ++c, ++index) {
                EXPECT_EQ(space.ValuesAt(index), (std::vector<std::int64_t>{a, b, c})) << index;
                EXPECT_EQ(space.At(space.ValuesAt(index)), (Quadratic{a, b, c}));
            }
        }
    }
    // Of equal lengths, the last letter is sieved.
    EXPECT_EQ(SearchSpace(ParseSearchForm("4k^2+bk+c"), {{'b', 1, 3}, {'c', 1, 3}}).Sieved(), 1);
}

TEST(SearchParts, TileTheIndicesEvenly)
{
    for (const auto& [size, parts] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {1, 1}, {7, 7}, {10, 3}, {1000003, 8}, {MaxSearchSize, 1000}}) {
        std::int64_t next = 0;
        for (std::int64_t part = 1; part <= parts; ++part) {
            const IndexRange range = PartOfSearch(size, part, parts);
            EXPECT_EQ(range.first, next) << size << " in " << parts;
            EXPECT_GE(range.Size(), size / parts);
            EXPECT_LE(range.Size(), size / parts + 1);
            next = range.end;
        }
        EXPECT_EQ(next, size);
    }
}

// Polynomials with the same values up to k -> k + t or k -> t - k share a class; others
// do not, also when their discriminants agree.
TEST(ShiftClasses, JoinShiftedAndMirroredPolynomials)
{
    const Quadratic euler{1, 1, 41};
    EXPECT_EQ(ShiftClassOf(euler), ShiftClassOf({1, -1, 41}));     // k -> -k
    EXPECT_EQ(ShiftClassOf(euler), ShiftClassOf({1, -79, 1601}));  // k -> k - 40
    EXPECT_EQ(ShiftClassOf({4, -2, 41}), ShiftClassOf({4, 6, 43})); // k -> k + 1
    EXPECT_EQ(ShiftClassOf({-3, 5, 7}), ShiftClassOf({-3, -7, 5}));  // k -> k + 2 of a falling one
    EXPECT_NE(ShiftClassOf({15, 1, 1}), ShiftClassOf({15, 11, 3}));  // the same discriminant -59, no shift
    EXPECT_NE(ShiftClassOf(euler), ShiftClassOf({-1, 1, 41}));
    const std::int64_t big = std::int64_t{1} << 62;
    EXPECT_EQ(ShiftClassOf({big, big, -big}).discriminant, Int128{5} * big * big); // b^2 - 4ac at the limit
}

} // namespace
} // namespace varnik
