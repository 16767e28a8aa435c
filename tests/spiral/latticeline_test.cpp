// The lines of the square grid and the hexagonal lattice: their halves'
// polynomials in closed form against the lattices walked step by step near the
// centre, and against the inward walk along the line far out, up to 10^18.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hexwalk.h"
#include "latticeline.h"
#include "marking.h"
#include "squarewalk.h"

namespace varnik {
namespace {

using PointNumbers = std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t>;

PointNumbers NumbersOfWalk(const std::vector<GridPoint>& walk)
{
    PointNumbers numbers;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        numbers[{walk[i].x, walk[i].y}] = static_cast<std::int64_t>(i) + 1;
    }
    return numbers;
}

GridPoint Along(GridPoint p, GridPoint step, std::int64_t k) { return {p.x + k * step.x, p.y + k * step.y}; }

struct LineCase {
    const char* name;
    Lattice lattice;
    LineDirection direction;
};

class NearTheCentre : public ::testing::TestWithParam<LineCase> { };

// From its first k outward each half gives exactly the walked lattice's numbers,
// and at the k before it does not; nearer the centre the line runs along the side
// of a ring, one number after another.
TEST_P(NearTheCentre, HalvesFollowTheirPolynomialsFromTheirFirstK)
{
    const LineCase& c = GetParam();
    const std::vector<GridPoint> walk
        = c.lattice == Lattice::Square ? test::WalkSquareSpiral(200'000) : test::WalkHexSpiral(200'000);
    const PointNumbers numberAt = NumbersOfWalk(walk);
    const std::int64_t leading = c.lattice == Lattice::Square ? 4 : 3;
    for (const std::int64_t through : {1, 2, 3, 7, 41, 1000, 1565, 12'345, 54'321}) {
        const LineFormula line = DescribeLatticeLine(c.lattice, through, c.direction);
        for (const HalfLine& half : line.halves) {
            EXPECT_EQ(half.numbers.a, leading) << through;
            for (std::int64_t k = 0; k < 80; ++k) {
                const GridPoint p = Along(line.nearest, half.step, k);
                const std::int64_t n = numberAt.at({p.x, p.y});
                if (k >= half.from) {
                    ASSERT_EQ(Evaluate(half.numbers, k), n) << through << " k " << k;
                } else if (k + 1 == half.from) {
                    EXPECT_NE(Evaluate(half.numbers, k), n) << through << " k " << k;
                } else {
                    const GridPoint q = Along(p, half.step, 1);
                    EXPECT_EQ(std::abs(numberAt.at({q.x, q.y}) - n), 1) << through << " k " << k;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lattices, NearTheCentre,
    ::testing::Values(LineCase{"SquareHorizontal", Lattice::Square, LineDirection::Horizontal},
        LineCase{"SquareVertical", Lattice::Square, LineDirection::Vertical},
        LineCase{"SquareRising", Lattice::Square, LineDirection::Rising},
        LineCase{"SquareFalling", Lattice::Square, LineDirection::Falling},
        LineCase{"HexAlongRow", Lattice::Hexagonal, LineDirection::Horizontal},
        LineCase{"HexRising", Lattice::Hexagonal, LineDirection::Rising},
        LineCase{"HexFalling", Lattice::Hexagonal, LineDirection::Falling}),
    [](const auto& info) { return std::string(info.param.name); });

// The formula as the read-out worked it out before: the polynomial through three
// numbers two steps beyond the ring of the nearest point, then followed inward one
// step at a time as long as it holds. Only near enough the centre can it be run.
HalfLine WalkedHalf(Lattice lattice, GridPoint nearest, GridPoint step, std::int64_t offset)
{
    const auto at = [&](std::int64_t k) {
        return offset + static_cast<std::int64_t>(LatticeIndexAt(lattice, Along(nearest, step, k)));
    };
    const std::int64_t K = LatticeRing(lattice, nearest) + 2;
    const std::int64_t n0 = at(K);
    const std::int64_t n1 = at(K + 1);
    const std::int64_t n2 = at(K + 2);
    Quadratic q;
    q.a = (n2 - 2 * n1 + n0) / 2;
    q.b = (n1 - n0) - q.a * (2 * K + 1);
    q.c = n0 - q.a * K * K - q.b * K;
    std::int64_t from = K;
    while (from > 0 && Evaluate(q, from - 1) == at(from - 1)) {
        --from;
    }
    return {step, q, from};
}

// Random lines far out, anywhere up to 10^18 and from random start numbers: each
// half as the inward walk finds it where that walk is short enough to run, and
// everywhere its polynomial holds on a long stretch from its first k and at
// random k far beyond, and fails at the k before.
TEST(FarOut, HalvesAsTheWalkFindsThem)
{
    std::mt19937_64 random(20261217);
    const LineDirection directions[]
        = {LineDirection::Horizontal, LineDirection::Vertical, LineDirection::Rising, LineDirection::Falling};
    int walked = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const Lattice lattice = trial % 2 == 0 ? Lattice::Square : Lattice::Hexagonal;
        const LineDirection direction = directions[trial % 4 == 1 && lattice == Lattice::Hexagonal ? 0 : trial % 4];
        const double scale = std::pow(10.0, static_cast<double>(random() % 19));
        const auto span = static_cast<std::uint64_t>(scale) + 1;
        const std::uint64_t start = trial % 3 == 0 ? 1 + random() % 1'000'000'000'000'000'000ULL : 1;
        const auto number = static_cast<std::int64_t>(start + random() % span);
        const LineFormula line = DescribeLatticeLine(lattice, number, direction, start);
        const auto offset = static_cast<std::int64_t>(start - 1);
        for (const HalfLine& half : line.halves) {
            const auto at = [&](std::int64_t k) {
                return offset + static_cast<std::int64_t>(LatticeIndexAt(lattice, Along(line.nearest, half.step, k)));
            };
            const std::string where = std::to_string(number) + " from " + std::to_string(start);
            if (LatticeRing(lattice, line.nearest) < 2'000'000) {
                const HalfLine walkedHalf = WalkedHalf(lattice, line.nearest, half.step, offset);
                EXPECT_EQ(half.numbers, walkedHalf.numbers) << where;
                EXPECT_EQ(half.from, walkedHalf.from) << where;
                ++walked;
            }
            for (std::int64_t k = half.from; k < half.from + 300; ++k) {
                ASSERT_EQ(Evaluate(half.numbers, k), at(k)) << where << " k " << k;
            }
            for (int i = 0; i < 20; ++i) {
                const auto k = half.from + static_cast<std::int64_t>(random() % (std::uint64_t{1} << 28));
                ASSERT_EQ(Evaluate(half.numbers, k), at(k)) << where << " k " << k;
            }
            if (half.from > 0) {
                EXPECT_NE(Evaluate(half.numbers, half.from - 1), at(half.from - 1)) << where;
            }
        }
    }
    EXPECT_GT(walked, 200); // most trials are near enough to walk
}

// The rising line of the hexagonal lattice through 1 holds 1565 = 3 * 23^2 - 23 + 1:
// the read-out names the lattice's own polynomials, not the square grid's.
TEST(ReadOut, NamesTheHexagonalLinesOwnPolynomials)
{
    const Marking line = Marking::Line(1, LineDirection::Rising, Lattice::Hexagonal);
    const std::vector<std::string> lines = DescribeMarkedNumber(line, 1565, 10, 20, 1, Lattice::Hexagonal);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "Linie steigend ↗ durch 1");
    EXPECT_EQ(lines[1], "3k² - k + 1 ab k = 0, hier k = 23");
    EXPECT_EQ(lines[2], "3k² + 2k + 1 ab k = 0"); // 6, 17, 34: (0, -k) on side 4 of ring k
}

// A marking keeps the lattice it was drawn on; one without says nothing of it and
// follows the layout it is shown on.
TEST(ReadOut, LineLatticeFollowsTheMarkingThenTheLayout)
{
    const Marking plain = Marking::Line(17, LineDirection::Vertical);
    EXPECT_EQ(LineLattice(plain, LayoutId::Square), Lattice::Square);
    EXPECT_EQ(LineLattice(plain, LayoutId::Archimedean), Lattice::Square);
    EXPECT_EQ(LineLattice(plain, LayoutId::Hexagonal), Lattice::Hexagonal);
    EXPECT_EQ(LineLattice(plain, LayoutId::Sacks), std::nullopt);
    const Marking square = Marking::Line(17, LineDirection::Vertical, Lattice::Square);
    for (const LayoutId layout : {LayoutId::Hexagonal, LayoutId::Sacks, LayoutId::Vogel}) {
        EXPECT_EQ(LineLattice(square, layout), Lattice::Square);
    }
    EXPECT_EQ(LineLattice(Marking::Polynomial({1, 1, 41}), LayoutId::Square), std::nullopt);
}

} // namespace
} // namespace varnik
