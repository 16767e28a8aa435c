// The view and its text form: every view written reads back the same, the
// addresses of the page before these fields keep their meaning, a part not
// understood is named, and the steps of exploring keep their limits.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "numbertext.h"
#include "squaregrid.h"
#include "view.h"
#include "viewtext.h"

namespace varnik {
namespace {

constexpr int Width = 641; // odd sides: the centre pixel is (Width div 2, Height div 2)
constexpr int Height = 479;

View Make(LayoutId layout, Numbers numbers, std::optional<std::int32_t> Laenge, std::uint64_t start = 1,
    std::int32_t Abstand = 2, std::optional<Marking> marking = std::nullopt)
{
    View view;
    view.layout = layout;
    view.numbers = numbers;
    view.Laenge = Laenge;
    view.Start = start;
    view.Abstand = Abstand;
    view.Width = Width;
    view.Height = Height;
    view.marking = marking;
    return view;
}

struct RoundTripCase {
    const char* name;
    View view;
    std::uint64_t centre; // a number to go to, 0 for none
    std::int64_t dx;      // and a move after
    std::int64_t dy;
};

class TextForm : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(TextForm, ReadsBackTheViewItWrote)
{
    const RoundTripCase& c = GetParam();
    View view = c.view;
    if (c.centre != 0) {
        view = CentredOn(view, c.centre);
    }
    view = Moved(view, c.dx, c.dy);
    for (const bool alone : {false, true}) {
        const std::string text = WriteViewText(view, alone);
        const ViewText read = ReadViewText(text, Width, Height);
        EXPECT_EQ(read.view, view) << text;
        EXPECT_EQ(read.pictureAlone, alone) << text;
        EXPECT_TRUE(read.notUnderstood.empty()) << text << ": " << read.notUnderstood.front();
    }
}

const Marking Euler = Marking::Polynomial({1, 1, 41});

INSTANTIATE_TEST_SUITE_P(Views, TextForm,
    ::testing::Values(RoundTripCase{"SquareFromOne", Make(LayoutId::Square, {}, std::nullopt), 0, 0, 0},
        RoundTripCase{"SquareBounded", Make(LayoutId::Square, {}, 360), 0, 5, -3},
        RoundTripCase{"ArchimedeanTwinsMoved",
            Make(LayoutId::Archimedean, {NumberSetId::Twins}, 2500, 1, 3, Euler), 1000, 7, 2},
        RoundTripCase{"SacksRandomFrom41", Make(LayoutId::Sacks, {NumberSetId::Random, 0}, 990, 41, 4), 0, -11, 6},
        RoundTripCase{"VogelOmegaAtAPlace", Make(LayoutId::Vogel, {NumberSetId::Omega}, 600, 1, 5), 150, 3, 3},
        RoundTripCase{"HexLineFarOut",
            Make(LayoutId::Hexagonal, {}, std::nullopt, 7, 3,
                Marking::Line(123'456'789'012'345'660, LineDirection::Rising, Lattice::Hexagonal)),
            123'456'789'012'345'678, 1, -2},
        RoundTripCase{"SquareLineOnTheHexagonalLattice",
            Make(LayoutId::Square, {}, std::nullopt, 1, 2, Marking::Line(17, LineDirection::Falling, Lattice::Hexagonal)),
            0, 0, 0},
        RoundTripCase{"HexWithASquareLine",
            Make(LayoutId::Hexagonal, {NumberSetId::Random, 18'446'744'073'709'551'615ULL}, 500, 1, 2,
                Marking::Line(5, LineDirection::Vertical, Lattice::Square)),
            0, 0, 0},
        RoundTripCase{"NearTenToTheEighteen", Make(LayoutId::Square, {}, std::nullopt), 999'999'999'999'999'989, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Today's addresses of the square spiral of the primes name the same place as before.
TEST(TextForm, AddressesOfTheSquareSpiralKeepTheirMeaning)
{
    const ViewText euler = ReadViewText("#zahl=41&start=41&abstand=3&polynom=k%5E2%2Bk%2B41", Width, Height);
    View expected = Make(LayoutId::Square, {}, std::nullopt, 41, 3, Euler);
    EXPECT_EQ(euler.view, expected);
    EXPECT_TRUE(euler.notUnderstood.empty());

    const std::uint64_t far = 1'000'000'000'039;
    const ViewText farOut = ReadViewText("#zahl=1000000000039&start=1&abstand=4", Width, Height);
    const GridPoint g = SquareGridPoint(far);
    EXPECT_EQ(farOut.view.CenterX, 8 * g.x);
    EXPECT_EQ(farOut.view.CenterY, -8 * g.y);
    EXPECT_FALSE(farOut.view.Laenge.has_value());
    EXPECT_EQ(WriteViewText(farOut.view), "zahl=1000000000039&start=1&abstand=4");

    // The spacing is held to the window's range, as the page always held it.
    EXPECT_EQ(ReadViewText("zahl=1&start=1&abstand=50", Width, Height).view.Abstand, 20);
    const ViewText line = ReadViewText("#zahl=5&start=1&abstand=2&linie=5,steigend&bild", Width, Height);
    EXPECT_TRUE(line.pictureAlone);
    EXPECT_EQ(line.view.marking, Marking::Line(5, LineDirection::Rising, Lattice::Square));
}

struct RefusalCase {
    const char* name;
    const char* text;
    const char* said; // the start of the line about the part
};

class NotUnderstood : public ::testing::TestWithParam<RefusalCase> { };

// Each part not understood is left out, with one German line naming it; the rest
// of the address still counts.
TEST_P(NotUnderstood, NamesThePartAndKeepsTheRest)
{
    const RefusalCase& c = GetParam();
    const ViewText read = ReadViewText(std::string("zahl=1&start=1&abstand=3&") + c.text, Width, Height);
    ASSERT_EQ(read.notUnderstood.size(), 1U) << c.text;
    EXPECT_EQ(read.notUnderstood.front().rfind(c.said, 0), 0U) << read.notUnderstood.front();
    EXPECT_EQ(read.view.Abstand, 3);
}

INSTANTIATE_TEST_SUITE_P(Parts, NotUnderstood,
    ::testing::Values(RefusalCase{"UnknownField", "farbe=rot", "„farbe=rot“: gehört nicht zur Adresse"},
        RefusalCase{"BrokenEncoding", "polynom=k%5", "„polynom=k%5“: ist falsch kodiert"},
        RefusalCase{"BadPolynomial", "polynom=k%5E3", "„polynom=k%5E3“: "},
        RefusalCase{"UnknownLayout", "spirale=elliptisch", "„spirale=elliptisch“: keine Spirale"},
        RefusalCase{"UnknownSet", "zahlen=quadrate", "„zahlen=quadrate“: keine Zahlen"},
        RefusalCase{"SeedNotANumber", "zahlen=zufall:x", "„zahlen=zufall:x“: keine Zahlen"},
        RefusalCase{"StartTooLarge", "start=1000000000000000001", "„start=1000000000000000001“: die Startzahl"},
        RefusalCase{"LineWithoutDirection", "linie=5", "„linie=5“: eine Linie"},
        RefusalCase{"LineOfNoDirection", "linie=5,schraeg", "„linie=5,schraeg“: keine Richtung"},
        RefusalCase{"NoVerticalOnTheHexagonalLattice", "linie=5,senkrecht,sechseckig", "„linie=5,senkrecht,sechseckig“"},
        RefusalCase{"OffsetNotTwoNumbers", "versatz=1", "„versatz=1“: sind nicht zwei"},
        RefusalCase{"LengthNotANumber", "laenge=lang", "„laenge=lang“: ist keine ganze Zahl"},
        RefusalCase{"LengthBelowItsRange", "laenge=99", "„laenge=99“: die Länge geht von 100 bis 2.500"},
        RefusalCase{"LengthAboveItsRange", "laenge=99999", "„laenge=99999“: die Länge geht von 100 bis 2.500"},
        RefusalCase{"OffsetBeyondTheReachNamedAlone", "versatz=5000000000,0", "„versatz=5000000000,0“: so weit reicht"},
        RefusalCase{"LineBeyondEveryView", "linie=2152921506754330625,steigend", "„linie=2152921506754330625,steigend“: so weit"},
        RefusalCase{"LongPartCutShort", "polynom=kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
            "„polynom=kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk…“: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A spacing beyond the window's range is held to it, and said so; a '+' is a plus;
// an offset without zahl counts from the spiral's centre; a line through the
// largest number a view shows is marked, as the renderer marks it.
TEST(TextForm, ReadsWhatTheRendererTakesAndNamesWhatItChanges)
{
    for (const auto& [text, spacing] : {std::pair{"abstand=0", 2}, std::pair{"abstand=1000", 20}}) {
        const ViewText read = ReadViewText(text, Width, Height);
        EXPECT_EQ(read.view.Abstand, spacing) << text;
        ASSERT_EQ(read.notUnderstood.size(), 1U) << text;
        EXPECT_EQ(read.notUnderstood.front(), "„" + std::string(text) + "“: der Abstand geht von 2 bis 20");
    }
    const ViewText euler = ReadViewText("zahl=41&start=41&abstand=3&polynom=k^2+k+41", Width, Height);
    EXPECT_TRUE(euler.notUnderstood.empty());
    EXPECT_EQ(euler.view.marking, Euler);
    const ViewText offset = ReadViewText("versatz=10,-7&abstand=3", Width, Height);
    EXPECT_TRUE(offset.notUnderstood.empty());
    EXPECT_EQ(std::pair(offset.view.CenterX, offset.view.CenterY), std::pair(std::int64_t{10}, std::int64_t{-7}));
    const ViewText largest = ReadViewText("zahl=1&abstand=2&linie=2152921506754330624,steigend", Width, Height);
    EXPECT_TRUE(largest.notUnderstood.empty());
    ASSERT_TRUE(largest.view.marking.has_value());
    EXPECT_EQ(largest.view.marking->through, 2'152'921'506'754'330'624);
}

// A centre past the numbers the layout places is refused and the start's place taken.
TEST(TextForm, ACentreBeyondThePictureIsNamed)
{
    const ViewText read = ReadViewText("zahl=999999&start=1&abstand=2&laenge=100&spirale=sacks", Width, Height);
    ASSERT_EQ(read.notUnderstood.size(), 1U);
    EXPECT_EQ(read.notUnderstood.front(), "„zahl=999999“: so weit reicht die Spirale nicht");
    EXPECT_EQ(read.view.CenterX, 0);
    EXPECT_EQ(read.view.CenterY, 0);
}

// The polynomial is written as the core reads it, however it was typed.
TEST(TextForm, WritesThePolynomialShort)
{
    const std::string typed = "  k ^2  + k+ 41" + std::string(1000, ' ');
    View view = Make(LayoutId::Square, {}, std::nullopt, 1, 2, Marking::Polynomial(ParsePolynomial(typed)));
    EXPECT_EQ(WriteViewText(view), "zahl=1&start=1&abstand=2&polynom=k%5E2%2Bk%2B41");
}

// Every place a drag reaches near 10^18 reloads to the same view, right up to
// the farthest ring a view may show, where the drag stops.
TEST(Exploring, EveryPlaceOfADragNearTenToTheEighteenReloads)
{
    std::mt19937 random(18);
    View view = CentredOn(Make(LayoutId::Square, {}, std::nullopt), 999'999'999'999'999'989);
    // Outward in long strides to just before the farthest ring, then a drag in
    // small uneven steps along and across the edge.
    const std::int64_t outX = view.CenterX < 0 ? 1 : -1; // a move the picture follows, away from the centre
    const std::int64_t outY = view.CenterY < 0 ? 1 : -1;
    for (std::int64_t stride = std::int64_t{1} << 40; stride > 200; stride /= 2) {
        try {
            view = Moved(view, outX * stride, outY * stride);
        } catch (const ViewLimit&) {
        }
    }
    int refused = 0;
    for (int step = 0; step < 3000; ++step) {
        const auto dx = static_cast<std::int64_t>(random() % 401) - 200;
        const auto dy = static_cast<std::int64_t>(random() % 401) - 200;
        try {
            view = Moved(view, dx, dy);
        } catch (const ViewLimit&) {
            ++refused;
            continue;
        }
        const std::string text = WriteViewText(view);
        ASSERT_EQ(ReadViewText(text, Width, Height).view, view) << text;
    }
    EXPECT_GT(refused, 0); // the drag met the edge
}

TEST(Exploring, GoToIsRefusedBeyondWhatTheLayoutReaches)
{
    const View square = Make(LayoutId::Square, {}, std::nullopt, 41);
    try {
        CentredOn(square, 40);
        FAIL();
    } catch (const ViewLimit& limit) {
        EXPECT_EQ(limit.German(), "Die Spirale beginnt erst bei 41");
    }
    try {
        CentredOn(square, MaxViewNumber + 1);
        FAIL();
    } catch (const ViewLimit& limit) {
        EXPECT_EQ(limit.German(), "Die Spirale reicht nur bis 1.000.000.000.000.000.000");
    }
    // Sacks at spacing 2 and length 100: the numbers up to (100 / 4)^2 = 625.
    const View sacks = Make(LayoutId::Sacks, {}, 100);
    EXPECT_NO_THROW(CentredOn(sacks, 625));
    try {
        CentredOn(sacks, 626);
        FAIL();
    } catch (const ViewLimit& limit) {
        EXPECT_EQ(limit.German(), "Die Spirale reicht nur bis 625");
    }
    // The Archimedean spiral places no 1: it begins at 2.
    try {
        CentredOn(Make(LayoutId::Archimedean, {}, 360), 1);
        FAIL();
    } catch (const ViewLimit& limit) {
        EXPECT_EQ(limit.German(), "Die Spirale beginnt erst bei 2");
    }
}

// A wheel step keeps the grid point under the pointer where it is, as the window
// has always done on the square spiral.
TEST(Exploring, ZoomKeepsTheGridPointUnderThePointer)
{
    const View view = CentredOn(Make(LayoutId::Square, {}, std::nullopt), 1'000'000'007);
    const int x = 101; // a pixel nearest to one grid point, not halfway
    const int y = 78;
    const View zoomed = Zoomed(view, x, y, 3);
    // The grid point under (x, y) at spacing 2, worked out here.
    const std::int64_t sx = view.CenterX + x - Width / 2;
    const std::int64_t sy = view.CenterY + y - Height / 2;
    const auto nearest = [](std::int64_t pixel) { return (pixel + (pixel >= 0 ? 2 : -2)) / 4; };
    const GridPoint g{nearest(sx), -nearest(sy)};
    EXPECT_EQ(zoomed.CenterX, 6 * g.x - (x - Width / 2));
    EXPECT_EQ(zoomed.CenterY, -6 * g.y - (y - Height / 2));
    EXPECT_EQ(zoomed.Abstand, 3);
}

// A bounded picture can be dragged as far as it reaches, and no farther.
TEST(Exploring, ABoundedPictureIsDraggedWithinItsReach)
{
    View view = Make(LayoutId::Archimedean, {}, 360);
    EXPECT_NO_THROW(view = Moved(view, 400, -300));
    EXPECT_THROW(Moved(view, 100'000, 0), ViewLimit);
    EXPECT_THROW(Moved(Make(LayoutId::Vogel, {}, 100), 0, 1000), ViewLimit);
}

TEST(Exploring, OnlyALatticeGoesOnWithoutEnd)
{
    EXPECT_NO_THROW(CheckView(Make(LayoutId::Hexagonal, {}, std::nullopt)));
    EXPECT_THROW(CheckView(Make(LayoutId::Sacks, {}, std::nullopt)), ViewLimit);
}

} // namespace
} // namespace varnik
