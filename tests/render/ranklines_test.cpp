// --rank-lines as the renderer reads and prints it: the table's columns, the view
// its options describe, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "options.h"
#include "ranklines.h"

namespace varnik {
namespace {

// Puts a program name before the options, as a command line begins, so each test lists the options
// alone. The vector is taken by value, so the insert changes a copy.
std::vector<std::string> Arguments(std::vector<std::string> options)
{
    options.insert(options.begin(), "varnik-render");
    return options;
}

// Rows of each kind, with a "²" that is two bytes but one column and a note.
TEST(LineTable, ColumnsByCharacters)
{
    std::vector<RankedLine> rows(2);
    // Coefficients go from the square down: {4, -2, 41} prints as 4k² - 2k + 41.
    rows[0].polynomial = {4, -2, 41};
    rows[0].primes = 71;
    rows[0].values = 80;
    // Printed with one decimal as 70.0, while the ratio beside it is 71 / 70.04 = 1.0137, shown as
    // 1.01.
    rows[0].expected = 70.04;
    rows[0].constant = {6.6395, false, {}, {}};
    rows[0].marking = Marking::Line(41, LineDirection::Rising, Lattice::Square);
    // This row sets neither primes nor expected. The table must then show a ratio of 0.00 and not
    // the result of a division by zero.
    rows[1].polynomial = {4, 4, 1};
    rows[1].from = 1;
    rows[1].values = 12;
    rows[1].constant = {0, true, "zerfällt in (2k + 1) · (2k + 1)", "factors as (2k + 1) * (2k + 1)"};
    rows[1].marking = Marking::Line(1, LineDirection::Falling, Lattice::Square);
    EXPECT_EQ(LineTable(rows),
        "polynomial     from  line       primes  values  expected  ratio     C  note\n"
        "4k² - 2k + 41     0  41,rising      71      80      70.0   1.01  6.64\n"
        "4k² + 4k + 1      1  1,falling       0      12       0.0   0.00     0  factors as (2k + 1) * (2k + 1)\n");
}

// The spiral from 41: --rank-lines 2 prints the header and Euler's two halves,
// the line to mark them by first after the polynomial.
TEST(RankLines, PrintsTheBestOfTheView)
{
    // Euler's k² + k + 41 splits by the parity of k: k = 2j gives 4j² + 2j + 41, and k = 2j - 1
    // gives 4j² - 2j + 41. Both halves lie on one diagonal through 41.
    const RenderOptions options
        = ParseRenderOptions(Arguments({"--rank-lines", "2", "--start", "41", "--spacing", "3", "--size", "301x257"}));
    EXPECT_EQ(options.rankLines, 2);
    EXPECT_EQ(options.rankSort, LineSort::Primes);
    EXPECT_FALSE(options.view.Laenge); // a lattice from another start goes on without end
    const std::string table = RankLinesTable(options.view, options.rankSort, options.rankLines);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3) << table;
    // A search backwards from position 0 can match only there, so this tests how the table begins.
    EXPECT_EQ(table.rfind("polynomial ", 0), 0U) << table;
    // The newline ties the match to the start of a row and the space ends the polynomial, so 41
    // cannot match 410. The order of the halves is left open.
    for (const char* half : {"\n4k² - 2k + 41 ", "\n4k² + 2k + 41 "}) {
        EXPECT_NE(table.find(half), std::string::npos) << table;
    }
    EXPECT_EQ(std::count(table.begin(), table.end(), ','), 2) << table; // 41,rising twice
    const RenderOptions byC = ParseRenderOptions(Arguments(
        {"--rank-lines", "5", "--sort", "constant", "--layout", "hex", "--center", "1000000", "--size", "200x150"}));
    EXPECT_EQ(byC.rankSort, LineSort::Constant);
    EXPECT_EQ(byC.view.layout, LayoutId::Hexagonal);
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Refused {
    const char* name;
    std::vector<std::string> options;
    std::string message;
};

class RankRefusals : public testing::TestWithParam<Refused> { };

TEST_P(RankRefusals, OneLineNamingTheFault)
{
    try {
        ParseRenderOptions(Arguments(GetParam().options));
        // Reached only when the parser returns without throwing. An exception of another type
        // passes the handler below, and GoogleTest reports it as a failure.
        FAIL() << "accepted";
    } catch (const BadInput& error) {
        // The whole message must match, not a part of it.
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(RankLines, RankRefusals,
    testing::ValuesIn(std::vector<Refused>{
        {"SortAlone", {"--sort", "ratio", "--output", "a.png"},
            "--sort orders the ranked lines: give it with --rank-lines N"},
        {"UnknownSort", {"--rank-lines", "3", "--sort", "density"},
            "sort 'density' is none of primes, ratio or constant"},
        {"Zero", {"--rank-lines", "0"}, "rank-lines '0' is not a whole number from 1 on"},
        {"BesideCount", {"--rank-lines", "3", "--count-k", "1..10", "--mark", "k^2+1"},
            "--rank-lines and --count-k are two jobs: give one of them"},
        {"WithMarking", {"--rank-lines", "3", "--mark", "k^2+1"},
            "--rank-lines prints a table of the view's lines: leave out --mark"},
        {"WithTiles", {"--rank-lines", "3", "--tiles", "t"},
            "--rank-lines prints a table of the view's lines: leave out --tiles"},
        {"NoLattice", {"--rank-lines", "3", "--layout", "vogel"},
            "--rank-lines ranks the lines of a lattice: give --layout square or hex"},
    }),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

} // namespace
} // namespace varnik
