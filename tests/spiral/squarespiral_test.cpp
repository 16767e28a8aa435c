// The square spiral: where each number lies, the path through them, the discs and the end.
#include <gtest/gtest.h>

#include <cmath>

#include "picturecompare.h"
#include "primes.h"
#include "fieldsview.h"
#include "squarespiral.h"

namespace varnik {
namespace {

using test::IsPrimeByTrialDivision;
using test::SamePicture;

struct GridPoint {
    int x;
    int y; // upward
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

// Where n lies, in grid steps from 1, from the ring it belongs to: ring m holds
// (2m - 1)^2 + 1 to (2m + 1)^2, starting just right of its top-left corner and
// running right, down, left and up, 2m numbers a side.
GridPoint UlamPosition(int n)
{
    if (n == 1) {
        return {0, 0};
    }
    int m = static_cast<int>(std::ceil((std::sqrt(static_cast<double>(n)) - 1) / 2));
    while ((2 * m + 1) * (2 * m + 1) < n) {
        ++m;
    }
    while (m > 1 && (2 * m - 1) * (2 * m - 1) >= n) {
        --m;
    }
    const int offset = n - (2 * m - 1) * (2 * m - 1) - 1;
    const int side = offset / (2 * m);
    const int t = offset % (2 * m);
    switch (side) {
    case 0:
        return {-m + 1 + t, m};
    case 1:
        return {m, m - 1 - t};
    case 2:
        return {m - 1 - t, -m};
    default:
        return {-m, -m + 1 + t};
    }
}

TEST(SquareSpiral, HandCheckedPositions)
{
    const std::pair<int, GridPoint> positions[] = {
        {2, {0, 1}},
        {3, {1, 1}},
        {4, {1, 0}},
        {5, {1, -1}},
        {7, {-1, -1}},
        {9, {-1, 1}},
        {10, {-1, 2}},
        {11, {0, 2}},
        {13, {2, 2}},
        {17, {2, -2}},
        {19, {0, -2}},
        {43, {-3, -3}},
    };
    for (const auto& [n, point] : positions) {
        EXPECT_EQ(UlamPosition(n), point) << n;
    }
}

struct Drawn {
    TBitmap picture;
    int cx;
    int cy;
    TColor At(GridPoint g, int Abstand, int dx = 0, int dy = 0) const
    {
        return picture.Pixel(cx + 2 * g.x * Abstand + dx, cy - 2 * g.y * Abstand + dy);
    }
};

Drawn DrawSquare(int Abstand, int Laenge, int width, int height)
{
    return {
        test::FieldsPicture(std::to_string(Abstand), std::to_string(Laenge), false, width, height), width / 2, height / 2};
}

// Spacing 20 draws the numbers 1 to 43 in three rounds. Discs of radius 20 do not
// reach the neighbouring numbers, 40 pixels away, but do reach the midpoint
// between two numbers, so each midpoint is blue beside a prime and silver on
// the line otherwise; every number's own pixel is blue exactly for the primes.
TEST(SquareSpiral, PathVisitsEveryNumberInOrderWithDiscsOnThePrimes)
{
    const Drawn d = DrawSquare(20, 100, 301, 283);
    for (int n = 1; n <= 43; ++n) {
        EXPECT_EQ(d.At(UlamPosition(n), 20), IsPrimeByTrialDivision(n) ? clBlue : clSilver) << n;
    }
    for (int n = 1; n < 43; ++n) {
        const GridPoint a = UlamPosition(n);
        const GridPoint b = UlamPosition(n + 1);
        const TColor midpoint = d.picture.Pixel(d.cx + 20 * (a.x + b.x), d.cy - 20 * (a.y + b.y));
        const bool besidePrime = IsPrimeByTrialDivision(n) || IsPrimeByTrialDivision(n + 1);
        EXPECT_EQ(midpoint, besidePrime ? clBlue : clSilver) << "between " << n << " and " << n + 1;
    }
    // 44, the next number, is not drawn, nor the line up to it: the outermost
    // ring lacks its left side above 43.
    EXPECT_EQ(d.At(UlamPosition(44), 20), clWhite);
    EXPECT_EQ(d.At(UlamPosition(43), 20, 0, -25), clWhite);
}

TEST(SquareSpiral, DiscHasRadiusOfTheSpacing)
{
    const Drawn d = DrawSquare(20, 100, 301, 283);
    const GridPoint eleven = UlamPosition(11); // no prime within 2 steps to its left or above
    EXPECT_EQ(d.At(eleven, 20, -20, 0), clBlue);
    EXPECT_EQ(d.At(eleven, 20, -21, 0), clSilver); // back on the line
    EXPECT_EQ(d.At(eleven, 20, 0, -20), clBlue);
    EXPECT_EQ(d.At(eleven, 20, 0, -21), clWhite);
    EXPECT_EQ(d.At(eleven, 20, -14, -14), clBlue);  // 392 <= 420
    EXPECT_EQ(d.At(eleven, 20, -15, -14), clWhite); // 421 > 420
}

struct EndCase {
    const char* name;
    int Abstand;
    int Laenge;
    int reach; // pixels from the centre to the last number, left and down
};

class SquareSpiralEnd : public ::testing::TestWithParam<EndCase> { };

// The line ends on the last number, reach pixels left of and below the centre,
// and nothing is drawn beyond it.
TEST_P(SquareSpiralEnd, LineEndsOnTheLastNumber)
{
    const EndCase& c = GetParam();
    const int size = 2 * c.reach + 4 * c.Abstand + 7;
    const Drawn d = DrawSquare(c.Abstand, c.Laenge, size, size);
    const int endX = d.cx - c.reach;
    const int endY = d.cy + c.reach;
    const int rounds = c.reach / (2 * c.Abstand);
    const int lastNumber = 4 * rounds * rounds + 2 * rounds + 1;
    EXPECT_NE(d.picture.Pixel(endX + 1, endY), clWhite);
    // The line leaves out its end pixel; only a disc covers it.
    EXPECT_EQ(d.picture.Pixel(endX, endY), IsPrimeByTrialDivision(lastNumber) ? clBlue : clWhite);
    EXPECT_EQ(d.picture.Pixel(endX - c.Abstand - 1, endY), clWhite);
    EXPECT_EQ(d.picture.Pixel(endX, endY - c.Abstand - 1), clWhite);
    EXPECT_EQ(d.picture.Pixel(endX, endY + c.Abstand + 1), clWhite);
    EXPECT_EQ(2 * SquareSpiralRounds(c.Abstand, c.Laenge) * c.Abstand, c.reach);
}

INSTANTIATE_TEST_SUITE_P(Values, SquareSpiralEnd,
    ::testing::ValuesIn(std::vector<EndCase>{
        {"ThreeRounds", 20, 100, 120},
        {"StartValues", 2, 360, 360},
        {"OddQuotientReachesPastLength", 3, 100, 102},
        {"OddQuotientAtLargestLength", 20, 2500, 2520},
    }),
    [](const auto& info) { return info.param.name; });

TEST(SquareSpiral, LengthsWithTheSameRoundsDrawTheSamePicture)
{
    const Drawn base = DrawSquare(20, 100, 411, 397);
    for (const int Laenge : {110, 120, 130}) {
        EXPECT_TRUE(
            SamePicture(DrawSquare(20, Laenge, 411, 397).picture, base.picture, "square-20-" + std::to_string(Laenge)));
    }
    const Drawn four = DrawSquare(20, 140, 411, 397);
    EXPECT_NE(four.picture.Pixels(), base.picture.Pixels());
    EXPECT_EQ(four.At(UlamPosition(73), 20), clBlue); // four rounds reach 73, a prime
}

// At the start values the picture runs past all four edges of the paint box.
TEST(SquareSpiral, StartPictureIsClippedAtEveryEdge)
{
    const Drawn d = DrawSquare(2, 360, 684, 643);
    const auto edgeHasInk = [&](int x0, int y0, int dx, int dy, int count) {
        for (int i = 0; i < count; ++i) {
            if (d.picture.Pixel(x0 + i * dx, y0 + i * dy) != clWhite) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(edgeHasInk(0, 0, 1, 0, 684));
    EXPECT_TRUE(edgeHasInk(0, 642, 1, 0, 684));
    EXPECT_TRUE(edgeHasInk(0, 0, 0, 1, 643));
    EXPECT_TRUE(edgeHasInk(683, 0, 0, 1, 643));
}

} // namespace
} // namespace varnik
