// The square grid's closed form against the table of cases the web page's
// copy of it is checked against too (web/test/squaregrid-cases.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "squaregrid.h"

namespace varnik {
namespace {

// Reads whitespace-separated rows of name, x, y and number from a text table, then turns each row
// into a test that checks the mapping in both directions.
struct GridCase {
    std::string name;
    GridPoint point;
    std::int64_t number;
};

std::vector<GridCase> ReadCases()
{
    std::vector<GridCase> cases;
    std::ifstream in(VARNIK_SQUAREGRID_CASES);
    std::string line;
    while (std::getline(in, line)) {
        // Only a # in the first column marks a comment.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        GridCase c;
        fields >> c.name >> c.point.x >> c.point.y >> c.number;
        cases.push_back(c);
    }
    return cases;
}

// A file that fails to open gives an empty vector, which would leave the suite below without cases
// to fail; this test catches that.
TEST(SquareGridCases, TableIsRead) { EXPECT_GE(ReadCases().size(), 10U) << VARNIK_SQUAREGRID_CASES; }

class SquareGridTable : public ::testing::TestWithParam<GridCase> { };

TEST_P(SquareGridTable, NumberAtAndGridPointAgree)
{
    EXPECT_EQ(SquareNumberAt(GetParam().point), GetParam().number);
    EXPECT_EQ(SquareGridPoint(GetParam().number), GetParam().point);
}

// The first column becomes the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Shared, SquareGridTable, ::testing::ValuesIn(ReadCases()), [](const auto& info) { return info.param.name; });

} // namespace
} // namespace varnik
