// The fast redraw against the straightforward one: the same pixels for every
// spacing, a spread of lengths, both spirals and sizes from 1x1 to larger than
// the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "archimedeanspiral.h"
#include "picturecompare.h"
#include "plaindrawing.h"
#include "fieldsview.h"

namespace varnik {
namespace {

using reference::PlainAnglePixel;
using reference::PlainRedraw;
using test::SamePicture;

struct Size {
    int width;
    int height;
};

// Odd and even sides, slivers, 1x1, the start window and a large screen.
const Size Sizes[] = {{684, 643}, {1, 1}, {7, 5}, {101, 37}, {36, 103}, {1365, 1023}, {1920, 1080}, {2, 1}};
const int Lengths[] = {100, 110, 137, 360, 777, 990, 1000, 1234, 2500};

struct SweepCase {
    bool archimedean;
    int Abstand;
};

class FastMatchesPlain : public ::testing::TestWithParam<SweepCase> { };

// Each length is drawn at two of the sizes, in turn, so the sweep meets every
// size with many values without drawing every value at every size.
TEST_P(FastMatchesPlain, ForEveryLength)
{
    const SweepCase& c = GetParam();
    const int sizeCount = static_cast<int>(std::size(Sizes));
    int turn = c.Abstand * 3 + (c.archimedean ? 1 : 0);
    for (const int Laenge : Lengths) {
        for (int k = 0; k < 2; ++k) {
            const Size size = Sizes[turn++ % sizeCount];
            const std::string spacing = std::to_string(c.Abstand);
            const std::string length = std::to_string(Laenge);
            reference::PlainValues plainValues;
            const std::string name = std::string(c.archimedean ? "archimedean-" : "square-") + spacing + "-" + length
                + "-" + std::to_string(size.width) + "x" + std::to_string(size.height);
            ASSERT_TRUE(SamePicture(test::FieldsPicture(spacing, length, c.archimedean, size.width, size.height),
                PlainRedraw(plainValues, spacing, length, c.archimedean, size.width, size.height), name));
        }
    }
}

std::vector<SweepCase> AllSpacings()
{
    std::vector<SweepCase> cases;
    for (const bool archimedean : {false, true}) {
        for (int Abstand = 2; Abstand <= 20; ++Abstand) {
            cases.push_back({archimedean, Abstand});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, FastMatchesPlain, ::testing::ValuesIn(AllSpacings()), [](const auto& info) {
    return std::string(info.param.archimedean ? "Archimedean" : "Square") + "Spacing"
        + std::to_string(info.param.Abstand);
});

struct EdgeCase {
    const char* name;
    bool archimedean;
    int Abstand;
    int Laenge;
    Size size;
};

class FastMatchesPlainAtEdges : public ::testing::TestWithParam<EdgeCase> { };

TEST_P(FastMatchesPlainAtEdges, WholePicture)
{
    const EdgeCase& c = GetParam();
    reference::PlainValues plainValues;
    const std::string spacing = std::to_string(c.Abstand);
    const std::string length = std::to_string(c.Laenge);
    EXPECT_TRUE(SamePicture(test::FieldsPicture(spacing, length, c.archimedean, c.size.width, c.size.height),
        PlainRedraw(plainValues, spacing, length, c.archimedean, c.size.width, c.size.height), c.name));
}

INSTANTIATE_TEST_SUITE_P(Values, FastMatchesPlainAtEdges,
    ::testing::ValuesIn(std::vector<EdgeCase>{
        {"SquareLargerThanPicture", false, 2, 360, {1531, 1457}},
        {"ArchimedeanLargerThanPicture", true, 2, 360, {1301, 1299}},
        {"SquareSpacing20LargerThanPicture", false, 20, 990, {2200, 2201}},
        {"SquareFullHdLargest", false, 2, 2500, {1920, 1080}},
        {"ArchimedeanFullHdLargest", true, 2, 2500, {1920, 1080}},
        {"ArchimedeanSpacing1", true, 1, 500, {640, 480}},
        {"SquareSpacing1", false, 1, 500, {640, 480}},
        {"ArchimedeanWideSpacing", true, 300, 3000, {900, 700}},
        {"SquareWideSpacing", false, 300, 3000, {900, 700}},
        {"ArchimedeanTallSliver", true, 2, 1000, {1, 1500}},
        {"SquareWideSliver", false, 2, 1000, {1500, 1}},
        {"ArchimedeanZeroLength", true, 2, 0, {50, 40}},
    }),
    [](const auto& info) { return info.param.name; });

// The angles of the numbers are a chain: one wrong rounding moves every later
// number. The first two million, beyond every window's table, against the
// extended computation.
TEST(FastNumberAngle, MatchesTheExtendedComputationAlongTheChain)
{
    double fast = FirstNumberAngle;
    double plain = FirstNumberAngle;
    for (int n = 2; n < 2'000'000; ++n) {
        fast = NextNumberAngle(fast);
        plain = static_cast<double>(plain + 0.3L / std::sqrt(static_cast<long double>(plain)));
        ASSERT_EQ(fast, plain) << "angle of " << n + 1;
    }
}

// The curve's angles are a chain too, each 0.1 on in extended precision.
TEST(CurveAngle, MatchesTheExtendedComputationAlongTheChain)
{
    double angle = 0;
    double plain = 0;
    for (int n = 1; n < 1'000'000; ++n) {
        angle = NextCurveAngle(angle);
        plain = static_cast<double>(plain + 0.1L);
        ASSERT_EQ(angle, plain) << "curve point " << n;
    }
}

// The double-precision pixel falls back to extended precision near a half; the
// pixels must be those of the extended computation for every angle.
TEST(FastAnglePixel, MatchesTheExtendedComputation)
{
    for (const int Abstand : {1, 2, 3, 7, 19, 20, 1000}) {
        double Phi = FirstNumberAngle;
        double curve = 0;
        for (int n = 0; n < 20000; ++n) {
            ASSERT_EQ(AnglePixel(Phi, Abstand, 342, 321), PlainAnglePixel(Phi, Abstand, 342, 321))
                << Abstand << " " << Phi;
            ASSERT_EQ(AnglePixel(curve, Abstand, 0, 1), PlainAnglePixel(curve, Abstand, 0, 1))
                << Abstand << " " << curve;
            Phi = NextNumberAngle(Phi);
            curve = NextCurveAngle(curve);
        }
    }
    // phi cos(phi) = 0.5 at spacing 2: x lies on a half, where only the
    // extended computation decides.
    double low = 0.5;
    double high = 0.7;
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        (mid * std::cos(mid) < 0.5 ? low : high) = mid;
    }
    for (const double Phi : {low, high, std::nextafter(low, 0.0), std::nextafter(high, 1.0)}) {
        EXPECT_EQ(AnglePixel(Phi, 2, 100, 100), PlainAnglePixel(Phi, 2, 100, 100)) << Phi;
    }
}

} // namespace
} // namespace varnik
