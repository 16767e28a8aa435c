// --search-polynomials as the renderer runs it: the table, the refusals, and parts whose
// blocks, summed, print the single run's table; the sum's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"
#include "searchpolynomials.h"
#include "sumsearches.h"

namespace varnik {
namespace {

// An odd-sized fixture: a row of each kind, with a "²" that is two bytes but one column.
TEST(SearchTable, ColumnsByCharacters)
{
    // The false flag is what makes the row print 10.17 where the exact rows get ten significant
    // digits (6.6395463549428426 becomes 6.639546355), and what puts the note about the
    // discriminant beside it.
    HardyLittlewood inexact{10.17256183573, false, {}, {}};
    const std::vector<RichPolynomial> rows{
        {{41}, {1, 1, 41}, {6.6395463549428426, true, {}, {}}},
        {{1}, {4, 0, 1}, {2.7456269256364920, true, {}, {}}},
        {{132874279528931}, {1, 1, 132874279528931}, inexact},
        {{2}, {1, 1, 2}, {0, true, "jeder Wert ist durch 2 teilbar", "every value is divisible by 2"}},
    };
    // The first column is as wide as its longest entry, 24 characters, plus two spaces. The header
    // has no "²", so padding counted in bytes would put its C one column off the rows. Of the last
    // row's two reasons the English one is printed.
    EXPECT_EQ(SearchTable(rows),
        "polynomial                C            note\n"
        "k² + k + 41               6.639546355\n"
        "4k² + 1                   2.745626926\n"
        "k² + k + 132874279528931  10.17        C to 3 or 4 digits: the discriminant is too large for the L-series\n"
        "k² + k + 2                0            every value is divisible by 2\n");
}

// The best of k^2 + k + A for A <= 45 is Euler's, whose C is twice OEIS A221712's
// 3.3197731774714 (the factor 2 of p = 2, see tests/counting/polynomialsearch_test.cpp).
TEST(SearchPolynomials, PrintsTheTable)
{
    const std::string table = SearchPolynomials("k^2+k+A", {"A=1..45"}, 3, "", 2, true);
    // The inner find gives the end of the header and the outer one the end of the first row, so
    // the substring is those two lines with their newlines. No row has a note here, and the table
    // then has no note column.
    EXPECT_EQ(table.substr(0, table.find('\n', table.find('\n') + 1) + 1),
        "polynomial   C\n"
        "k² + k + 41  6.639546355\n");
    // The header and the three rows asked for by top.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4);
}

// One call that must be refused, with the whole message expected. The name becomes part of the
// test's name, so it may hold only letters and digits and must be unique; an empty part asks for
// the whole search.
struct Refused {
    const char* name;
    std::string form;
    std::vector<std::string> where;
    int top;
    std::string part;
    std::string message;
};

class SearchRefusals : public testing::TestWithParam<Refused> { };

TEST_P(SearchRefusals, OneLineNamingTheFault)
{
    const Refused& c = GetParam();
    // FAIL returns from the test when nothing is thrown. An exception other than BadInput is not
    // caught here and fails the test too.
    try {
        SearchPolynomials(c.form, c.where, c.top, c.part, 1, true);
        FAIL() << "accepted";
    } catch (const BadInput& error) {
        EXPECT_EQ(error.what(), c.message);
    }
}

// Limits are tried just outside: top at 0 and 1001, six parts for five polynomials. Characters of
// a form count from 1, so character 6 of k^2+A^2 is the second '^'.
INSTANTIATE_TEST_SUITE_P(Search, SearchRefusals,
    testing::ValuesIn(std::vector<Refused>{
        {"FormError", "k^2+A^2", {"A=1..5"}, 20, "",
            "search-polynomials form: the parameter 'A' is raised to a power: only the variable k can be (parameters "
            "enter linearly) (character 6)"},
        {"UnknownLetter", "k^2+k+A", {"A=1..5", "B=1..5"}, 20, "", "where B=1..5: the form k^2+k+A has no parameter B"},
        {"MissingRange", "4k^2+bk+c", {"c=1..5"}, 20, "",
            "the parameter b of 4k^2+bk+c has no range: add --where b=LO..HI"},
        {"EmptyRange", "k^2+k+A", {"A=9..1"}, 20, "", "where 'A=9..1' is empty: LO must not exceed HI"},
        {"TopZero", "k^2+k+A", {"A=1..5"}, 0, "", "top 0 is not between 1 and 1000"},
        {"TopTooLarge", "k^2+k+A", {"A=1..5"}, 1001, "", "top 1001 is not between 1 and 1000"},
        {"PartNotAFraction", "k^2+k+A", {"A=1..5"}, 20, "3", "part '3' is not of the form I/N with 1 <= I <= N, e.g. 3/8"},
        {"PartBeyondParts", "k^2+k+A", {"A=1..5"}, 20, "4/3", "part '4/3' is not of the form I/N with 1 <= I <= N"},
        {"MorePartsThanPolynomials", "k^2+k+A", {"A=1..5"}, 20, "1/6",
            "part '1/6': the search holds 5 polynomials, too few for 6 parts"},
        {"NoQuadratic", "Ak^2+1", {"A=0..0"}, 20, "",
            "search-polynomials Ak^2+1: the k^2 coefficient is 0 for every value of the ranges, so there is no "
            "quadratic to rank"},
    }),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

// The diagonals of the square spiral 4k^2 + bk + c, |b| <= 2, c <= 30: 150 polynomials,
// lines equal up to a shift among them (4k^2 - 2k + c and 4k^2 + 2k + c), cut into parts
// that split those pairs.
class SearchParts : public testing::Test {
protected:
    static std::string Part(int part, int parts)
    {
        return SearchPolynomials(Form, Where, Top, std::to_string(part) + "/" + std::to_string(parts), 2, true);
    }
    // The file names given here are the ones the sum quotes in its refusals, so the expected
    // messages below depend on them.
    static std::vector<SearchPartInput> Blocks(int parts)
    {
        std::vector<SearchPartInput> inputs;
        for (int part = 1; part <= parts; ++part) {
            inputs.push_back({"part-" + std::to_string(part) + ".txt", Part(part, parts)});
        }
        return inputs;
    }
    // Run once for the suite, as both tests read the same blocks; a test that alters one works on
    // a copy.
    static void SetUpTestSuite() { three = Blocks(3); }

    static inline const std::string Form = "4k^2+bk+c";
    static inline const std::vector<std::string> Where = {"b=-2..2", "c=1..30"};
    static constexpr int Top = 4;
    // Part i of 3 is at index i - 1, with 50 of the 150 polynomials: 0..49, 50..99 and 100..149.
    static inline std::vector<SearchPartInput> three;
};

TEST_F(SearchParts, SumToTheSingleRunsTable)
{
    const std::string single = SearchPolynomials(Form, Where, Top, "", 2, true);
    EXPECT_EQ(SumSearchParts(three), single);
    EXPECT_EQ(SumSearchParts(Blocks(1)), single);
    // All blocks in one input, in another order, as GNU parallel gathers them.
    std::vector<SearchPartInput> five = Blocks(5);
    // The extra newline after each block also has the sum meet line breaks that belong to no
    // block.
    std::string joined;
    for (auto it = five.rbegin(); it != five.rend(); ++it) {
        joined += it->text + "\n";
    }
    EXPECT_EQ(SumSearchParts({{"parts.txt", joined}}), single);
    // Part 1 ends in a tie, 4k^2 - 2k + 1 and 4k^2 - 2k + 7 (discriminants -3 * 4 and -3 * 36,
    // omega(3) = 1 for both): both are kept, one row beyond the top.
    EXPECT_EQ(three[0].text.substr(0, three[0].text.find('\n')),
        "search-part part=1/3 top=4 form=4k^2+bk+c where=b=-2..2,c=1..30 indices=0..49 rows=5");
}

TEST_F(SearchParts, SumRefusesWhatDoesNotBelong)
{
    // Gives the refusal's text, or "accepted" when the sum goes through, so that a missing refusal
    // shows up as a plain mismatch.
    const auto refused = [](const std::vector<SearchPartInput>& inputs) {
        try {
            SumSearchParts(inputs);
            return std::string("accepted");
        } catch (const BadInput& error) {
            return std::string(error.what());
        }
    };
    EXPECT_EQ(refused({three[0], three[2]}), "part 2/3 is missing");
    EXPECT_EQ(refused({three[0], three[1], three[2], {"again.txt", three[1].text}}),
        "part 2/3 is doubled: part-2.txt line 1 and again.txt line 1");
    // Only the top differs. A part run with top 3 may have dropped a row that belongs among the
    // best 4 of the whole search, so its block cannot stand in for part 2.
    const std::string otherTop = SearchPolynomials(Form, Where, 3, "2/3", 2, true);
    EXPECT_EQ(refused({three[0], {"other.txt", otherTop}, three[2]}),
        "other.txt line 1 is a part of 4k^2+bk+c where b=-2..2,c=1..30, top 3, in 3 parts, part-1.txt line 1 of "
        "4k^2+bk+c where b=-2..2,c=1..30, top 4, in 3 parts: parts of different searches");
    // Drops the last row: the search backwards starts before the final newline and finds the one
    // ending the row above, which is kept. The header still announces 4 rows.
    const std::string cut = three[1].text.substr(0, three[1].text.rfind('\n', three[1].text.size() - 2) + 1);
    EXPECT_EQ(refused({three[0], {"cut.txt", cut}, three[2]}), "cut.txt line 1: the block of part 2/3 ends after 3 of its 4 rows");
    // The next block's header right after the cut must end the block, not pass for its fourth row.
    EXPECT_EQ(refused({three[0], {"joined.txt", cut + three[2].text}}),
        "joined.txt line 1: the block of part 2/3 ends after 3 of its 4 rows");
    EXPECT_EQ(refused({three[0], three[1], {"count.txt", "primes=4 values=10 expected=3.1 C=6.63955\n"}}),
        "count.txt line 1 is not part of a --search-polynomials --part block: 'primes=4 values=10 expected=3.1 C=6.63955'");
    std::string moved = three[2].text;
    // 16 is the length of the text replaced. Index 99 belongs to part 2, so the range in a header
    // has to agree with the one that follows from the part's number.
    moved.replace(moved.find("indices=100..149"), 16, "indices=99..149");
    EXPECT_EQ(refused({three[0], three[1], {"moved.txt", moved}}),
        "moved.txt line 1: part 3/3 covers 99..149, but that part of the search is 100..149");
    // In the header c follows a comma, so the first " c=" is in a row. Putting a 9 before its
    // value, as in 1 to 91, takes it beyond c=1..30. The comparison stops after 43 characters,
    // before the text that depends on the row.
    std::string outside = three[0].text;
    outside.replace(outside.find(" c="), 3, " c=9");
    EXPECT_EQ(refused({{"outside.txt", outside}, three[1], three[2]}).substr(0, 43),
        "outside.txt line 1: a row of part 1/3 is no");
    EXPECT_EQ(refused({}), "no parts to sum: give the files that --search-polynomials --part runs wrote");
    // The part run itself goes through, although its only polynomial has A = 0: one part without a
    // quadratic does not show that the others have none, so the refusal is left to the sum.
    EXPECT_EQ(refused({{"linear.txt", SearchPolynomials("Ak^2+k+1", {"A=0..0"}, 5, "1/1", 1, true)}}),
        "search-polynomials Ak^2+k+1: the k^2 coefficient is 0 for every value of the ranges, so there is no "
        "quadratic to rank");
}

} // namespace
} // namespace varnik
