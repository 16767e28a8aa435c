// The Archimedean spiral: the numbers' angles and pixels, the curve's end, and the marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "archimedeanspiral.h"
#include "picturecompare.h"
#include "primes.h"
#include "fieldsview.h"

namespace varnik {
namespace {

using test::IsPrimeByTrialDivision;
using test::WhiteBitmap;

// The angle of n; that of MaxNumber + 1 is PhiMax, where the curve ends.
double NumberAngle(int n)
{
    double Phi = FirstNumberAngle;
    for (int i = 2; i < n; ++i) {
        Phi = NextNumberAngle(Phi);
    }
    return Phi;
}

TEST(ArchimedeanSpiral, AnglesOfTheFirstNumbers)
{
    const double angles[] = {0.3, 0.847723, 1.173555, 1.450485, 1.699580, 1.929697}; // numbers 2 to 7
    for (int n = 2; n <= 7; ++n) {
        EXPECT_NEAR(NumberAngle(n), angles[n - 2], 5e-7) << n;
    }
}

struct PixelCase {
    const char* name;
    int Abstand;
    int n;
    TPoint offset; // from the centre, right and down positive
};

class NumberPixel : public ::testing::TestWithParam<PixelCase> { };

TEST_P(NumberPixel, LiesAtTheHandCheckedOffset)
{
    const PixelCase& c = GetParam();
    EXPECT_EQ(AnglePixel(NumberAngle(c.n), c.Abstand, 300, 200), (TPoint{300 + c.offset.x, 200 + c.offset.y}));
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberPixel,
    ::testing::ValuesIn(std::vector<PixelCase>{
        {"Two_Spacing20", 20, 2, {3, -1}},
        {"Three_Spacing20", 20, 3, {6, -6}},
        {"Five_Spacing20", 20, 5, {2, -14}},
        {"Seven_Spacing20", 20, 7, {-7, -18}},
        {"Two_Spacing2", 2, 2, {0, 0}},
        {"Three_Spacing2", 2, 3, {1, -1}},
        {"Five_Spacing2", 2, 5, {0, -1}},
        {"Seven_Spacing2", 2, 7, {-1, -2}},
        {"Eleven_Spacing2", 2, 11, {-3, -1}},
        {"Thirteen_Spacing2", 2, 13, {-3, 0}},
    }),
    [](const auto& info) { return info.param.name; });

TEST(ArchimedeanSpiral, FirstCurvePointsAtSpacing20)
{
    const TPoint expected[] = {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {4, -2}, {4, -2}, {5, -3}, {5, -5}};
    double Phi = 0;
    for (const TPoint& p : expected) {
        EXPECT_EQ(AnglePixel(Phi, 20, 0, 0), p) << "angle " << Phi;
        Phi = NextCurveAngle(Phi);
    }
}

struct CurveEndCase {
    const char* name;
    int Abstand;
    int Laenge;
    double PhiMax;
    int points; // curve points, angles 0, 0.1, ... up to PhiMax
};

class CurveEnd : public ::testing::TestWithParam<CurveEndCase> { };

TEST_P(CurveEnd, StopsAtTheLastTenthNotBeyondTheNextNumber)
{
    const CurveEndCase& c = GetParam();
    const double PhiMax = NumberAngle(CalcMaxNumber(c.Abstand, c.Laenge) + 1);
    EXPECT_NEAR(PhiMax, c.PhiMax, 0.005);
    int points = 0;
    for (double Phi = 0; Phi <= PhiMax; Phi = NextCurveAngle(Phi)) {
        ++points;
    }
    EXPECT_EQ(points, c.points);
}

INSTANTIATE_TEST_SUITE_P(Values, CurveEnd,
    ::testing::ValuesIn(std::vector<CurveEndCase>{
        {"SmallestWindowTable", 20, 100, 8.63, 87},
        {"LastNumberPastCurve", 19, 170, 15.184, 152},
        {"Spacing2Length100", 2, 100, 115.46, 1155},
    }),
    [](const auto& info) { return info.param.name; });

// Spacing 19, length 170: MaxNumber is 131, a prime, and its place lies past the
// curve's last point at angle 15.1.
TEST(ArchimedeanSpiral, OutermostDiscStandsPastTheCurve)
{
    ASSERT_EQ(CalcMaxNumber(19, 170), 131);
    EXPECT_NEAR(NumberAngle(131), 15.1066, 5e-5);
    EXPECT_GT(NumberAngle(131), 15.1);
}

// The blue pixels of the picture are exactly the discs of the given radius
// around the primes' pixels, and the silver curve reaches as far as its last point.
struct MarksCase {
    const char* name;
    int Abstand;
    int Laenge;
    int DotRadius;
};

class ArchimedeanMarks : public ::testing::TestWithParam<MarksCase> { };

TEST_P(ArchimedeanMarks, BlueExactlyOnDiscsAroundThePrimes)
{
    const MarksCase& c = GetParam();
    const std::int32_t MaxNumber = CalcMaxNumber(c.Abstand, c.Laenge);
    double lastCurveAngle = 0;
    for (double Phi = 0; Phi <= NumberAngle(MaxNumber + 1); Phi = NextCurveAngle(Phi)) {
        lastCurveAngle = Phi;
    }
    const double curveReach = c.Abstand / 2.0 * lastCurveAngle;
    const int size = 2 * static_cast<int>(curveReach) + 61;
    const TBitmap picture = test::FieldsPicture(std::to_string(c.Abstand), std::to_string(c.Laenge), true, size, size - 6);
    const int cx = size / 2;
    const int cy = (size - 6) / 2;

    TBitmap discs = WhiteBitmap(size, size - 6);
    double Phi = FirstNumberAngle;
    for (int n = 2; n <= MaxNumber; ++n) {
        if (IsPrimeByTrialDivision(n)) {
            const TPoint p = AnglePixel(Phi, c.Abstand, cx, cy);
            for (int y = p.y - c.DotRadius; y <= p.y + c.DotRadius; ++y) {
                for (int x = p.x - c.DotRadius; x <= p.x + c.DotRadius; ++x) {
                    if ((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) <= c.DotRadius * c.DotRadius + c.DotRadius) {
                        *(discs.ScanLine(y) + x) = clBlue;
                    }
                }
            }
        }
        Phi = NextNumberAngle(Phi);
    }
    double farthestSilver = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            ASSERT_EQ(picture.Pixel(x, y) == clBlue, discs.Pixel(x, y) == clBlue) << "pixel (" << x << "," << y << ")";
            if (picture.Pixel(x, y) == clSilver) {
                farthestSilver = std::max(farthestSilver, std::hypot(x - cx, y - cy));
            }
        }
    }
    EXPECT_NEAR(farthestSilver, curveReach, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Values, ArchimedeanMarks,
    ::testing::ValuesIn(std::vector<MarksCase>{
        {"Spacing20CappedAt8", 20, 100, 8},
        {"Spacing8", 8, 100, 8},
        {"Spacing7", 7, 130, 7},
        {"Spacing2", 2, 100, 2},
    }),
    [](const auto& info) { return info.param.name; });

// The reach check against the places themselves: at the longest length a
// spacing allows, the curve's end and the outermost disc stay within MaxReach;
// at the next length, refused, they would come within 1 % of it, so the bound is
// safe and not loose.
class ReachCheck : public ::testing::TestWithParam<int> { };

TEST_P(ReachCheck, AllowsExactlyTheLengthsThatStayWithinReach)
{
    const int Abstand = GetParam();
    const auto allowed = [&](std::int32_t Laenge) {
        try {
            CheckArchimedeanSpiral(Abstand, Laenge, CalcMaxNumber(Abstand, Laenge));
            return true;
        } catch (const std::invalid_argument&) {
            return false;
        }
    };
    std::int32_t longest = 0;
    std::int32_t refused = std::numeric_limits<std::int32_t>::max();
    ASSERT_TRUE(allowed(longest));
    ASSERT_FALSE(allowed(refused));
    while (refused - longest > 1) {
        const std::int32_t middle = longest + (refused - longest) / 2;
        (allowed(middle) ? longest : refused) = middle;
    }
    const auto reach = [&](std::int32_t Laenge) {
        const double PhiMax = NumberAngle(CalcMaxNumber(Abstand, Laenge) + 1);
        return Abstand / 2.0 * PhiMax + DotRadiusFor(Abstand) + 2;
    };
    EXPECT_LE(reach(longest), static_cast<double>(MaxReach)) << "length " << longest;
    EXPECT_GT(reach(refused), 0.99 * static_cast<double>(MaxReach)) << "length " << refused;
}

INSTANTIATE_TEST_SUITE_P(Spacings, ReachCheck, ::testing::Values(200'000, 300'007, 1'000'000),
    [](const auto& info) { return "Spacing" + std::to_string(info.param); });

} // namespace
} // namespace varnik
