// The ranking of a view's lines against the lattices walked step by step in the
// test, their discs placed by the pixel formulas of the layouts' documentation and
// their primes found by trial division; Euler's diagonal on top of the spiral
// from 41; the constant of a diagonal against its published value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "hardylittlewood.h"
#include "hexwalk.h"
#include "lineranking.h"
#include "primes.h"
#include "squarewalk.h"

namespace varnik {
namespace {

struct ViewCase {
    const char* name;
    LayoutId layout;
    std::uint64_t start;
    std::int32_t spacing;
    int width;
    int height;
    std::int64_t centerX;
    std::int64_t centerY;
};

// Small, odd-sized pictures off the spiral's centre, so that lines end at all
// four edges and some run along a ring's side near the centre.
const ViewCase Cases[] = {
    {"SquareFromOne", LayoutId::Square, 1, 3, 61, 47, 5, -7},
    {"SquareFrom41", LayoutId::Square, 41, 2, 53, 71, -9, 4},
    {"SquareOffCentre", LayoutId::Square, 1000, 2, 45, 39, 120, 90},
    {"HexFromOne", LayoutId::Hexagonal, 1, 3, 67, 51, 4, 6},
    {"HexFrom17", LayoutId::Hexagonal, 17, 2, 49, 57, -30, 20},
};

View ViewOf(const ViewCase& c)
{
    View view;
    view.layout = c.layout;
    view.Start = c.start;
    view.Abstand = c.spacing;
    view.Laenge = std::nullopt;
    view.Width = c.width;
    view.Height = c.height;
    view.CenterX = c.centerX;
    view.CenterY = c.centerY;
    return view;
}

using Key = std::pair<std::int64_t, std::int64_t>;

// The walked lattice point of each number whose disc touches the picture: the
// square grid point (x, y) at (2A x, -2A y) from the spiral's centre pixel, the
// hexagonal (q, r) at (A (2q + r), -round(sqrt(3) A r)).
std::map<std::int64_t, GridPoint> PictureNumbers(const ViewCase& c)
{
    const bool square = c.layout == LayoutId::Square;
    const std::vector<GridPoint> walk = square ? test::WalkSquareSpiral(40'000) : test::WalkHexSpiral(40'000);
    const std::int64_t A = c.spacing;
    const std::int64_t cx = c.width / 2 - c.centerX;
    const std::int64_t cy = c.height / 2 - c.centerY;
    std::map<std::int64_t, GridPoint> numbers;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const GridPoint g = walk[i];
        const std::int64_t x = square ? cx + 2 * A * g.x : cx + A * (2 * g.x + g.y);
        const std::int64_t y = square ? cy - 2 * A * g.y : cy - std::llround(std::sqrt(3.0L) * A * g.y);
        if (x + A >= 0 && x - A < c.width && y + A >= 0 && y - A < c.height) {
            numbers[static_cast<std::int64_t>(c.start + i)] = g;
        }
    }
    return numbers;
}

class RankedView : public testing::TestWithParam<ViewCase> { };

// Each row's values are the picture's numbers on its line that its polynomial
// gives from its first k on (the number nearest the centre, k = 0, counted in one
// half of the line only); its primes those that trial division finds prime; its
// expected count the sum of C / ln n, at most 1 a value. Every line of the picture is listed
// but one that the picture shows only where it runs along a ring's side.
TEST_P(RankedView, RowsAsTheWalkCountsThem)
{
    const ViewCase& c = GetParam();
    const std::map<std::int64_t, GridPoint> numbers = PictureNumbers(c);
    ASSERT_GT(numbers.size(), 50U);
    const std::vector<RankedLine> rows = RankLines(ViewOf(c), LineSort::Primes);
    ASSERT_FALSE(rows.empty());

    // The lines of the picture, as (direction, cross product of point and step).
    const Lattice lattice = c.layout == LayoutId::Square ? Lattice::Square : Lattice::Hexagonal;
    std::set<Key> pictureLines;
    for (const LineDirection d :
        {LineDirection::Horizontal, LineDirection::Vertical, LineDirection::Rising, LineDirection::Falling}) {
        if (const std::optional<GridPoint> s = LineStep(lattice, d)) {
            for (const auto& [n, g] : numbers) {
                pictureLines.insert({static_cast<int>(d), g.x * s->y - g.y * s->x});
            }
        }
    }
    std::set<Key> rankedLines;
    std::map<Key, std::int64_t> nearestCounted;
    for (const RankedLine& row : rows) {
        ASSERT_EQ(row.marking.kind, Marking::Kind::Line);
        ASSERT_EQ(row.marking.lattice, lattice);
        const GridPoint s = *LineStep(lattice, row.marking.direction);
        const GridPoint through = numbers.count(row.marking.through) != 0
            ? numbers.at(row.marking.through)
            : LatticePointOf(lattice, static_cast<std::uint64_t>(row.marking.through) - c.start + 1);
        const Key line{static_cast<int>(row.marking.direction), through.x * s.y - through.y * s.x};
        rankedLines.insert(line);
        std::int64_t values = 0;
        std::int64_t primes = 0;
        std::vector<std::int64_t> counted;
        bool nearest = false;
        for (const auto& [n, g] : numbers) {
            if (g.x * s.y - g.y * s.x != line.second) {
                continue;
            }
            const std::optional<std::int64_t> k = IndexOf(row.polynomial, n);
            if (!k || *k < row.from) {
                continue;
            }
            nearest = nearest || n == row.marking.through;
            ++values;
            primes += test::IsPrimeByTrialDivision(n) ? 1 : 0;
            counted.push_back(n);
        }
        // The nearest number, given by both halves at k = 0 when both start there.
        const bool nearestInRow = row.values == values;
        if (!nearestInRow) {
            ASSERT_TRUE(nearest) << FormatPolynomial(row.polynomial);
            ASSERT_EQ(row.values, values - 1) << FormatPolynomial(row.polynomial);
            const std::int64_t n = row.marking.through;
            primes -= test::IsPrimeByTrialDivision(n) ? 1 : 0;
            counted.erase(std::find(counted.begin(), counted.end(), n));
        }
        nearestCounted[line] += nearest && nearestInRow ? 1 : 0;
        EXPECT_EQ(row.primes, primes) << FormatPolynomial(row.polynomial);
        double expected = 0;
        for (const std::int64_t n : counted) {
            expected += n >= 2 ? std::min(row.constant.C / std::log(static_cast<double>(n)), 1.0) : 0;
        }
        EXPECT_NEAR(row.expected, expected, 1e-9 * (1 + row.expected));
    }
    // A line left out runs along a side of a ring wherever the picture shows it:
    // its numbers there follow one another, and no polynomial gives them.
    std::map<Key, std::int64_t> numberAt;
    const std::vector<GridPoint> walk
        = lattice == Lattice::Square ? test::WalkSquareSpiral(40'000) : test::WalkHexSpiral(40'000);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        numberAt[{walk[i].x, walk[i].y}] = static_cast<std::int64_t>(c.start + i);
    }
    for (const Key& line : rankedLines) {
        EXPECT_EQ(pictureLines.count(line), 1U) << "not in the picture: " << line.first << ", " << line.second;
    }
    for (const Key& line : pictureLines) {
        if (rankedLines.count(line) != 0) {
            continue;
        }
        const GridPoint s = *LineStep(lattice, static_cast<LineDirection>(line.first));
        for (const auto& [n, g] : numbers) {
            if (g.x * s.y - g.y * s.x == line.second) {
                const std::int64_t before = numberAt[{g.x - s.x, g.y - s.y}];
                const std::int64_t after = numberAt[{g.x + s.x, g.y + s.y}];
                EXPECT_TRUE(std::abs(before - n) == 1 || std::abs(after - n) == 1)
                    << "left out: " << n << " on line " << line.first << ", " << line.second;
            }
        }
    }
    for (const auto& [line, count] : nearestCounted) {
        EXPECT_LE(count, 1) << "the nearest number counted twice";
    }
    // C estimated as stated: the first row's from the finer product, the last one's
    // from the coarser, against the ten-digit constant.
    for (const RankedLine* row : {&rows.front(), &rows.back()}) {
        const double C = HardyLittlewoodConstant(row->polynomial).C;
        EXPECT_NEAR(row->constant.C, C, 0.01 * C) << FormatPolynomial(row->polynomial);
    }
    // Each half once.
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t, int>> halves;
    for (const RankedLine& row : rows) {
        EXPECT_TRUE(
            halves
                .insert({row.polynomial.a, row.polynomial.b, row.polynomial.c, static_cast<int>(row.marking.direction)})
                .second);
    }
}

// Each order puts the best first, and top cuts the same list.
TEST_P(RankedView, SortedByEachKey)
{
    const View view = ViewOf(GetParam());
    const auto ratio = [](const RankedLine& l) { return l.values >= MinValuesForRatio ? ObservedRatio(l) : -1.0; };
    const std::vector<RankedLine> byPrimes = RankLines(view, LineSort::Primes);
    const std::vector<RankedLine> byRatio = RankLines(view, LineSort::Ratio);
    const std::vector<RankedLine> byConstant = RankLines(view, LineSort::Constant);
    for (std::size_t i = 1; i < byPrimes.size(); ++i) {
        EXPECT_GE(byPrimes[i - 1].primes, byPrimes[i].primes);
        EXPECT_GE(ratio(byRatio[i - 1]), ratio(byRatio[i]));
        EXPECT_GE(byConstant[i - 1].constant.C, byConstant[i].constant.C);
    }
    const std::vector<RankedLine> top = RankLines(view, LineSort::Primes, 5);
    ASSERT_EQ(top.size(), 5U);
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].polynomial, byPrimes[i].polynomial);
    }
}

INSTANTIATE_TEST_SUITE_P(Lattices, RankedView, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

// The spiral from 41 in the window's picture: the two halves of Euler's
// k^2 + k + 41, 4k^2 - 2k + 41 and 4k^2 + 2k + 41 on the rising diagonal through
// 41, lead the list, each marking that diagonal; their C is that of k^2 + k + 41
// (OEIS A221712, 3.3197732, doubled for omega(2) = 0, see hardylittlewood_test).
TEST(RankLines, EulersDiagonalLeadsFrom41)
{
    View view;
    view.Start = 41;
    view.Laenge = std::nullopt;
    view.Width = 684;
    view.Height = 643;
    const std::vector<RankedLine> top = RankLines(view, LineSort::Primes, 2);
    ASSERT_EQ(top.size(), 2U);
    const std::set<std::int64_t> bs{top[0].polynomial.b, top[1].polynomial.b};
    EXPECT_EQ(bs, (std::set<std::int64_t>{-2, 2}));
    for (const RankedLine& row : top) {
        EXPECT_EQ(row.polynomial.a, 4);
        EXPECT_EQ(row.polynomial.c, 41);
        EXPECT_EQ(row.marking, Marking::Line(41, LineDirection::Rising, Lattice::Square));
        EXPECT_NEAR(row.constant.C, 2 * 3.31977317747142166532, 0.005 * 6.64);
        EXPECT_GT(row.primes, row.values / 2);
        EXPECT_GT(row.expected, row.values / 2.0);
    }
}

// A diagonal of the square spiral: the falling line through 1 holds the odd squares
// (4k^2 + 4k + 1, C = 0: it factors) and 4k^2 + 1 = (2k)^2 + 1, whose C is that of
// k^2 + 1 (OEIS A331941: 0.68640673140912300455 is half of it) doubled, since 2
// divides none of its values: 4 * 0.686406731... = 2.745626925636. The ranking's
// estimate stays within its stated 0.5 %, the ten-digit constant within 10^-6.
TEST(RankLines, DiagonalConstantAsPublished)
{
    View view;
    view.Laenge = std::nullopt;
    view.Width = 101;
    view.Height = 99;
    const double published = 4 * 0.68640673140912300455;
    bool seen[2] = {false, false};
    for (const RankedLine& row : RankLines(view, LineSort::Constant)) {
        if (row.marking.direction != LineDirection::Falling || row.marking.through != 1) {
            continue;
        }
        if (row.polynomial == Quadratic{4, 0, 1}) {
            seen[0] = true;
            EXPECT_NEAR(row.constant.C, published, 0.005 * published);
            EXPECT_NEAR(HardyLittlewoodConstant(row.polynomial).C, published, 1e-6);
        } else if (row.polynomial == Quadratic{4, 4, 1}) {
            seen[1] = true;
            EXPECT_EQ(row.constant.C, 0);
            EXPECT_EQ(row.primes, 0);
            EXPECT_EQ(row.constant.whyZeroGerman, "zerfällt in (2k + 1) · (2k + 1)");
        }
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// What cannot be ranked is refused: by the throwing form, and as a problem by the
// forms a caller without exceptions uses.
TEST(RankLines, RefusesWhatHasNoLines)
{
    View view;
    view.layout = LayoutId::Sacks;
    view.Width = 100;
    view.Height = 100;
    EXPECT_THROW(RankLines(view, LineSort::Primes), std::invalid_argument);
    EXPECT_TRUE(TryRankLines(view, LineSort::Primes).problem);
    EXPECT_TRUE(RankLinesOfText("zahl=1&abstand=2&spirale=vogel", 100, 100, LineSort::Primes).problem);
    const LineRanking far = RankLinesOfText("zahl=1000000000000000000&abstand=2", 120, 80, LineSort::Ratio, 3);
    EXPECT_FALSE(far.problem);
    EXPECT_EQ(far.lines.size(), 3U);
}

} // namespace
} // namespace varnik
