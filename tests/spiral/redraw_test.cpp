// The redraw: reading the values, the table size, the centre, and every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "picturecompare.h"
#include "planepaths.h"
#include "fieldsview.h"
#include "strtoint.h"
#include "view.h"

namespace varnik {
namespace {

using test::SamePicture;

struct MaxNumberCase {
    const char* name;
    std::int32_t Abstand;
    std::int32_t Laenge;
    std::int32_t MaxNumber;
};

class MaxNumberOf : public ::testing::TestWithParam<MaxNumberCase> { };

TEST_P(MaxNumberOf, RoundsTheProductOfTheFloatingQuotient)
{
    EXPECT_EQ(CalcMaxNumber(GetParam().Abstand, GetParam().Laenge), GetParam().MaxNumber);
}

INSTANTIATE_TEST_SUITE_P(Values, MaxNumberOf,
    ::testing::ValuesIn(std::vector<MaxNumberCase>{
        {"SmallestWindowTable", 20, 100, 56},         // 7 * 8
        {"HalfQuotientRoundsUp", 20, 110, 64},        // 7.5 * 8.5 = 63.75
        {"RepeatingQuotientRoundsUp", 18, 100, 65},   // 64.64...
        {"RepeatingQuotientRoundsDown", 19, 100, 60}, // 60.01...
        {"StartValues", 2, 360, 33306},               // 182 * 183
        {"LargestWindowTable", 2, 2500, 1568756},     // 1252 * 1253
        {"ZeroLength", 1, 0, 6},
    }),
    [](const auto& info) { return info.param.name; });

struct LayoutBoundCase {
    const char* name;
    LayoutId layout;
    std::int32_t Abstand;
    std::int32_t Laenge;
    std::int64_t last; // the last number the picture places, worked out here
};

class LayoutBound : public ::testing::TestWithParam<LayoutBoundCase> { };

// Each layout's table ends at the last number its bounded picture places, and
// that number is placed; only the square and Archimedean spirals keep the table
// of their definition, which reaches beyond.
TEST_P(LayoutBound, IsTheLastNumberPlaced)
{
    const LayoutBoundCase& c = GetParam();
    const LayoutInfo& info = InfoOf(c.layout);
    ASSERT_EQ(info.maxNumber(c.Abstand, c.Laenge), c.last);
    NumberAngles none;
    View view;
    view.layout = c.layout;
    view.Abstand = c.Abstand;
    view.Laenge = c.Laenge;
    EXPECT_EQ(varnik::MaxNumberOf(view), c.last);
    EXPECT_NO_THROW(CheckView(view));
    if (c.layout != LayoutId::Archimedean) { // which places as far as its table
        EXPECT_EQ(PathOf(view, none)->LastNumber(), c.layout == LayoutId::Square ? 4 * 90 * 90 + 2 * 90 + 1 : c.last);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutBound,
    ::testing::ValuesIn(std::vector<LayoutBoundCase>{
        {"SquareKeepsItsTable", LayoutId::Square, 2, 360, 33306},          // (180 + 2)(180 + 3); 90 rounds placed
        {"ArchimedeanKeepsItsTable", LayoutId::Archimedean, 19, 170, 131}, // 131 = Round(10.9 * 11.9)
        // Ring k of the hexagonal lattice ends at 3k(k + 1) + 1 (OEIS A003215), the
        // last whole ring within Laenge pixels is Laenge / (2 Abstand).
        {"HexStart", LayoutId::Hexagonal, 2, 360, 3 * 90 * 91 + 1},
        {"HexFarReaching", LayoutId::Hexagonal, 1, 50000, 3LL * 25000 * 25001 + 1},
        // n lies 2 Abstand sqrt(n) from the centre: the last is (Laenge / (2 Abstand))^2.
        {"SacksFarReaching", LayoutId::Sacks, 1, 92000, 46000LL * 46000},
        {"VogelFarReaching", LayoutId::Vogel, 1, 92000, 46000LL * 46000},
        {"VogelBetweenSquares", LayoutId::Vogel, 3, 100, 277}, // (100 / 6)^2 = 277.8
    }),
    [](const auto& info) { return info.param.name; });

// The table's size in exact integers is the rounding the picture was first
// defined with, the quotient in x87 extended precision: the two agree across
// spacings and lengths (checked where long double is that format).
TEST(MaxNumber, EqualsTheExtendedPrecisionRounding)
{
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the x87 extended format here";
    }
    for (std::int32_t Abstand = 1; Abstand <= 300; ++Abstand) {
        for (std::int32_t Laenge = 0; Laenge <= 46000 * Abstand && Laenge >= 0; Laenge += 1 + Laenge / 50) {
            const long double quotient = static_cast<long double>(Laenge) / Abstand;
            const long double product = std::nearbyint((quotient + 2) * (quotient + 3));
            ASSERT_EQ(CalcMaxNumber(Abstand, Laenge), static_cast<std::int32_t>(product))
                << "Abstand " << Abstand << ", Laenge " << Laenge;
        }
    }
}

struct RefusedCase {
    const char* name;
    std::string spacing;
    std::string length;
    Layout layout;
    int width;
    int height;
    std::string message; // a part of the message that names the value and the limit
};

class RedrawRefuses : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(RedrawRefuses, WithAMessageNamingTheValueAndLimit)
{
    const RefusedCase& c = GetParam();
    try {
        test::FieldsPicture(c.spacing, c.length, c.layout, c.width, c.height);
        FAIL() << "drew the picture";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RedrawRefuses,
    ::testing::ValuesIn(std::vector<RefusedCase>{
        {"ZeroSpacing", "0", "360", false, 684, 643, "spacing 0 is below the minimum of 1"},
        {"NegativeSpacing", "-3", "360", true, 684, 643, "spacing -3 is below the minimum of 1"},
        {"NegativeLength", "2", "-10", false, 684, 643, "length -10 is below the minimum of 0"},
        {"TableBeyond32Bits", "1", "2147483647", true, 684, 643, "beyond the limit of 2147483647"},
        {"SquareSpiralPastTable", "2", "0", false, 684, 643, "up to 7, past the prime table's end at 6"},
        {"SquareSpiralTooFar", "500000000", "500000000", false, 684, 643,
            "reach 1500000001 pixels from the centre, beyond the limit of 1073741824"},
        {"ArchimedeanSpiralTooFar", "1000000", "1000000000", true, 684, 643, "beyond the limit of 1073741824"},
        {"NegativeWidth", "2", "360", false, -1, 643, "bitmap width -1 is outside 0 to 32767"},
        {"SideTooLong", "2", "360", true, 40000, 10, "bitmap width 40000 is outside 0 to 32767"},
        {"TooManyPixels", "2", "360", false, 30000, 30000, "bitmap size 30000x30000 has more than 268435456 pixels"},
        {"SpacingNotANumber", "zwei", "360", false, 684, 643, "'zwei' is not a valid integer value"},
        // Each layout's own table: beyond 32 bits where its last number is.
        {"SacksTableBeyond32Bits", "1", "100000", LayoutId::Sacks, 684, 643,
            "spacing 1 and length 100000 need a prime table up to 2500000000"}, // 50000^2
        {"HexTableBeyond32Bits", "1", "60000", LayoutId::Hexagonal, 684, 643,
            "need a prime table up to 2700090001"}, // ring 30000 ends at 3 * 30000 * 30001 + 1
        {"VogelZeroSpacing", "0", "360", LayoutId::Vogel, 684, 643, "spacing 0 is below the minimum of 1"},
    }),
    [](const auto& info) { return info.param.name; });

TEST(Redraw, ReadsSpacingBeforeLength)
{
    View values;
    values.Abstand = 5;
    values.Laenge = 500;
    EXPECT_THROW(ReadFields(values, "7", ""), ConvertError);
    EXPECT_EQ(values.Abstand, 7); // stored before the length failed
    EXPECT_EQ(values.Laenge, 500);
    EXPECT_THROW(ReadFields(values, "x", "300"), ConvertError);
    EXPECT_EQ(values.Abstand, 7);
    EXPECT_EQ(values.Laenge, 500);
    ReadFields(values, "3", "300");
    EXPECT_EQ(values.Abstand, 3);
    EXPECT_EQ(values.Laenge, 300);
}

TEST(Redraw, ZeroWidthOrHeightDrawsNothing)
{
    for (const bool archimedisch : {false, true}) {
        for (const auto& [width, height] : {std::pair{0, 643}, std::pair{684, 0}, std::pair{0, 0}}) {
            const TBitmap picture = test::FieldsPicture("2", "360", archimedisch, width, height);
            EXPECT_EQ(picture.Width(), width);
            EXPECT_EQ(picture.Height(), height);
            EXPECT_FALSE(picture.HasImage());
        }
    }
}

// The centre is width div 2, height div 2. The line starts there going up, and
// nothing lies just below it: 1 is not prime and the first leg is the only one
// on the centre's column.
TEST(Redraw, CentreIsHalfTheSizeRoundedDown)
{
    for (const auto& [width, height] : {std::pair{684, 643}, std::pair{685, 642}}) {
        const TBitmap picture = test::FieldsPicture("2", "360", false, width, height);
        EXPECT_EQ(picture.Pixel(342, 321), clSilver);
        EXPECT_EQ(picture.Pixel(342, 320), clSilver);
        EXPECT_EQ(picture.Pixel(342, 322), clWhite);
        EXPECT_EQ(picture.Pixel(341, 321), clWhite);
    }
}

TEST(Redraw, SameValuesGiveTheSamePicture)
{
    const TBitmap square = test::FieldsPicture("2", "360", false, 301, 207);
    const TBitmap archimedean = test::FieldsPicture("2", "360", true, 301, 207);
    EXPECT_NE(square.Pixels(), archimedean.Pixels());
    EXPECT_TRUE(SamePicture(test::FieldsPicture("2", "360", false, 301, 207), square, "square-again"));
    EXPECT_TRUE(SamePicture(test::FieldsPicture("2", "360", true, 301, 207), archimedean, "archimedean-again"));
}

} // namespace
} // namespace varnik
