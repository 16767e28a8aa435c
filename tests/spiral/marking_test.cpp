// Markings: the polynomial parser, the values in a range, the numbers of a grid
// line against positions walked independently, the line's two half-polynomials,
// and the red marks drawn over both spirals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archimedeanangles.h"
#include "marking.h"
#include "picturecompare.h"
#include "scene.h"
#include "polynomial.h"
#include "primes.h"
#include "fieldsview.h"
#include "squarewalk.h"

namespace varnik {
namespace {

// One writing the parser must take, with the coefficients it must give. Quadratic lists them from
// the square down, so {4, -2, 41} is 4k² - 2k + 41.
struct Accepted {
    const char* text;
    Quadratic expected;
};

TEST(Polynomial, AcceptsTheUsualWritings)
{
    // The rows also fix that any letter may be the variable, that spaces are free and that like
    // terms add up: k + k + k² gives {1, 2, 0}. The last row is the lowest 64-bit value; its
    // digits without the sign exceed the highest one by 1, so the sign has to count before the
    // range is judged.
    const Accepted cases[] = {
        {"k^2+k+41", {1, 1, 41}},
        {"k²+k+41", {1, 1, 41}},
        {"4k^2 - 2k + 41", {4, -2, 41}},
        {"n^2 - 79n + 1601", {1, -79, 1601}},
        {"2*k^2+3", {2, 0, 3}},
        {"k^2", {1, 0, 0}},
        {"41", {0, 0, 41}},
        {"  - x ^ 2 + 3 * x - 7 ", {-1, 3, -7}},
        {"k + k + k²", {1, 2, 0}},
        {"k² \u2212 k \u2212 41", {1, -1, -41}}, // the typeset minus, as texts write it
        {"\u22124k^2+1", {-4, 0, 1}},
        {"9223372036854775807k", {0, 9'223'372'036'854'775'807, 0}},
        {"-9223372036854775808", {0, 0, INT64_MIN}},
    };
    for (const Accepted& c : cases) {
        EXPECT_EQ(ParsePolynomial(c.text), c.expected) << c.text;
    }
}

struct Refused {
    const char* text;
    const char* message; // a part of the German message
    // Counted from 1 and in characters, not UTF-8 bytes: in "k² # 1" the # is at 4 although ²
    // takes two bytes. Where something is missing at the end, it is one past the last character,
    // so three spaces give 4.
    std::size_t position;
};

TEST(Polynomial, RefusesWithWhatAndWhere)
{
    // A sum can overflow although each term fits: in "9223372036854775807 + 1" the position is 23,
    // the term that no longer fits, not the large number before it.
    const Refused cases[] = {
        {"", "Das Polynom ist leer", 1},
        {"   ", "Das Polynom ist leer", 4},
        {"k^3+1", "der Exponent muss 2 sein", 3},
        {"k³", "Grad 2", 2},
        {"k*k", "Grad 2", 2},
        {"x^2 + y", "Nur eine Variable", 7},
        {"k^2 + + 1", "Nach „+“ fehlt ein Glied", 7},
        {"k^2 -", "Nach „-“ fehlt ein Glied", 6},
        {"2k 3", "„+“ oder „-“ erwartet, nicht „3“", 4},
        {"99999999999999999999k", "zu groß für 64 Bit", 1},
        {"9223372036854775807 + 1", "zu groß für 64 Bit", 23},
        {"k² # 1", "nicht „#“", 4},
        {"3 *", "Nach „*“ fehlt die Variable", 4},
        {"k^2+k+41 k^2+k+41", "Zwischen „41“ und „k“ fehlt „*“, „+“ oder „-“", 10},
        {"k² + 7  k", "Zwischen „7“ und „k“", 9},
    };
    for (const Refused& c : cases) {
        try {
            ParsePolynomial(c.text);
            // Reached only if nothing was thrown. The failure is recorded without ending the test,
            // so the remaining rows still run.
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const PolynomialError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.text << ": " << error.what();
            EXPECT_EQ(error.Position(), c.position) << c.text << ": " << error.what();
        }
    }
}

TEST(Polynomial, WrittenAsItIsReadBack)
{
    // The awkward shapes for writing: a leading minus with an unwritten 1, a missing middle term,
    // and all zeros, which must still yield some text because the parser refuses an empty one.
    const Quadratic cases[] = {{1, 1, 41}, {4, -2, 41}, {-1, 0, 0}, {0, 0, 0}, {0, -5, 1}, {2, 0, -3}};
    for (const Quadratic& q : cases) {
        EXPECT_EQ(ParsePolynomial(FormatPolynomial(q)), q) << FormatPolynomial(q);
    }
    EXPECT_EQ(FormatPolynomial({4, -2, 41}), "4k² - 2k + 41");
    EXPECT_EQ(FormatPolynomial({1, 1, 41}), "k² + k + 41");
}

TEST(Polynomial, ValuesBetweenMatchEvaluatingEveryK)
{
    // Several shapes can go wrong in their own way. k² - 79k + 1601 falls and rises again, giving
    // 1601 at both k = 0 and k = 79. The constant 7 gives one value for every k. 3k² - 1000k +
    // 90000 never gets below 6667 (at k = 167), so its list must be empty.
    const Quadratic cases[] = {{1, 1, 41}, {1, -79, 1601}, {-1, 100, 0}, {0, 3, 1}, {0, -2, 5000}, {0, 0, 7},
        {3, -1000, 90'000}, {-2, 0, 4000}, {1, -(std::int64_t{1} << 40), 0}};
    for (const Quadratic& q : cases) {
        std::vector<std::int64_t> expected;
        // 20,000 steps are enough for these rows: the slowest to leave the range, 3k + 1, passes
        // 5000 at k = 1667, and the row with 2^40 has no value in 1 to 5000 at any k.
        for (std::int64_t k = 0; k < 20'000; ++k) {
            const Int128 v = Evaluate(q, k);
            // The range is tested on the 128-bit value, so the cast below cannot lose anything.
            if (v >= 1 && v <= 5000) {
                expected.push_back(static_cast<std::int64_t>(v));
            }
        }
        // Sorting comes first because unique drops only equal neighbours. The expected list is
        // therefore ascending with each value once, which is also what ValuesBetween has to
        // return.
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(ValuesBetween(q, 1, 5000), expected) << FormatPolynomial(q);
    }
    // Far beyond any k one could walk: k^2 - 2^40 k is 0 at k = 2^40.
    EXPECT_EQ(ValuesBetween({1, -(std::int64_t{1} << 40), 0}, 0, 0), std::vector<std::int64_t>{0});
}

const LineDirection Directions[]
    = {LineDirection::Horizontal, LineDirection::Vertical, LineDirection::Rising, LineDirection::Falling};

TEST(Lines, NumbersOnTheLineThroughANumber)
{
    const std::int64_t last = 5000;
    const std::vector<GridPoint> walk = test::WalkSquareSpiral(last);
    for (const std::int64_t through : {1, 2, 7, 41, 1000, 4999}) {
        // The walk starts with number 1 at index 0, hence the - 1 here and below.
        const GridPoint p = walk[static_cast<std::size_t>(through - 1)];
        for (const LineDirection direction : Directions) {
            const GridPoint d = DirectionStep(direction);
            std::vector<std::int64_t> expected;
            for (std::int64_t n = 1; n <= last; ++n) {
                const GridPoint q = walk[static_cast<std::size_t>(n - 1)];
                // The cross product of the offset from p and the step is zero exactly on the line,
                // in both directions from p, and p itself passes with 0 = 0. For a step with d.y =
                // 0 it leaves only the places with p's y.
                if ((q.x - p.x) * d.y == (q.y - p.y) * d.x) { // on the line: parallel to the step
                    expected.push_back(n);
                }
            }
            EXPECT_EQ(MarkedNumbers(Marking::Line(through, direction), 1, last), expected)
                << through << " " << DirectionName(direction);
        }
    }
}

// Each half's polynomial gives the numbers of its half from its start outward;
// what lies nearer the centre runs along one side of a ring, numbers one after
// another.
TEST(Lines, HalfPolynomialsReproduceTheLine)
{
    // The walk turned round, from place to number. 200,000 numbers fill a square 447 wide (447² =
    // 199,809), ample for 60 steps outward from the lines below; at() would throw for a place not
    // walked.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> numberAt;
    const std::vector<GridPoint> walk = test::WalkSquareSpiral(200'000);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        numberAt[{walk[i].x, walk[i].y}] = static_cast<std::int64_t>(i) + 1;
    }
    for (const std::int64_t through : {1, 2, 3, 41, 1000, 12'345}) {
        for (const LineDirection direction : Directions) {
            const LineFormula line = DescribeLine(through, direction);
            for (const HalfLine& half : line.halves) {
                // Ring r closes a square of (2r + 1)² = 4r² + 4r + 1 numbers, and each step
                // outward goes one ring further, so the square's coefficient is 4 for every
                // direction.
                EXPECT_EQ(half.numbers.a, 4) << through << " " << DirectionName(direction);
                for (std::int64_t k = 0; k < 60; ++k) {
                    // Both halves count k from the same nearest place and differ in their step.
                    const GridPoint q{line.nearest.x + k * half.step.x, line.nearest.y + k * half.step.y};
                    const std::int64_t n = numberAt.at({q.x, q.y});
                    if (k >= half.from) {
                        ASSERT_EQ(Evaluate(half.numbers, k), n)
                            << through << " " << DirectionName(direction) << " k " << k;
                    } else if (k + 1 < half.from) {
                        const GridPoint r{q.x + half.step.x, q.y + half.step.y};
                        const std::int64_t next = numberAt.at({r.x, r.y});
                        EXPECT_EQ(std::abs(next - n), 1) << through << " " << DirectionName(direction) << " k " << k;
                    }
                }
            }
        }
    }
    // The rising diagonal through 1 is 4k^2 - 2k + 1 (1, 3, 13, 31, ...) up and 4k^2 + 2k + 1 (1, 7, 21, 43) down.
    const LineFormula diagonal = DescribeLine(1, LineDirection::Rising);
    // The extra parentheses are needed: the preprocessor would split the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(diagonal.halves[0].numbers, (Quadratic{4, -2, 1}));
    EXPECT_EQ(diagonal.halves[0].from, 0);
    EXPECT_EQ(diagonal.halves[1].numbers, (Quadratic{4, 2, 1}));
    EXPECT_EQ(diagonal.halves[1].from, 0);
}

struct MarkCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits; it
    // also labels the picture comparison.
    const char* name;
    bool archimedean;
    int Abstand;
    int Laenge;
    Marking marking;
};

class MarkedPicture : public ::testing::TestWithParam<MarkCase> { };

// Over the unmarked picture, exactly the marks at the numbers' places: the
// prime's disc of the picture's size, a smaller one for others; every marked
// centre red, nothing beyond the marks changed.
TEST_P(MarkedPicture, RedMarksOnTheMarkedPlacesOnly)
{
    const MarkCase& c = GetParam();
    const int width = 301;
    const int height = 257;
    const std::string spacing = std::to_string(c.Abstand);
    const std::string length = std::to_string(c.Laenge);
    const TBitmap plain = test::FieldsPicture(spacing, length, c.archimedean, width, height);
    const TBitmap marked = test::FieldsPicture(spacing, length, c.archimedean, width, height, &c.marking);

    const View view = test::FieldsView(spacing, length, c.archimedean, width, height);
    const Scene picture(view);
    NumberAngles none;
    const std::unique_ptr<PlanePath> path = PathOf(view, none);
    // The expected picture starts as a copy of the unmarked one and gets its marks here, so a
    // pixel changed anywhere else in the marked picture shows up as a difference.
    TBitmap expected = test::WhiteBitmap(width, height);
    std::copy(plain.Pixels().begin(), plain.Pixels().end(), const_cast<TColor*>(expected.Pixels().data()));
    // Without a pen the disc has no outline, and only the red brush colours pixels.
    expected.Canvas.Pen.Style = psClear;
    expected.Canvas.Brush.Color = clRed;
    const int r = c.archimedean ? DotRadiusFor(c.Abstand) : c.Abstand;
    std::vector<TPoint> centres;
    for (const std::int64_t n : MarkedNumbers(c.marking, path->FirstNumber(), path->LastNumber())) {
        const Place place = *picture.PlaceOf(static_cast<std::uint64_t>(n));
        const TPoint p{static_cast<std::int32_t>(place.x), static_cast<std::int32_t>(place.y)};
        // Marks may overlap in any order, since all of them are the same red.
        DrawMark(expected.Canvas, p, r, test::IsPrimeByTrialDivision(n));
        centres.push_back(p);
    }
    EXPECT_TRUE(test::SamePicture(marked, expected, std::string("marked-") + c.name));
    int inside = 0;
    for (const TPoint p : centres) {
        // A marked number can lie outside the picture, so only centres within it are read.
        if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) {
            EXPECT_EQ(marked.Pixel(p.x, p.y), clRed);
            ++inside;
        }
    }
    // Keeps a case from passing emptily, with its marks all outside and the two pictures equal.
    EXPECT_GT(inside, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkedPicture,
    ::testing::ValuesIn(std::vector<MarkCase>{
        {"SquareEuler", false, 3, 400, Marking::Polynomial({1, 1, 41})},
        {"SquareRisingLine", false, 4, 360, Marking::Line(41, LineDirection::Rising)},
        {"SquareHorizontalLine", false, 2, 2500, Marking::Line(1000, LineDirection::Horizontal)},
        {"ArchimedeanEuler", true, 5, 900, Marking::Polynomial({1, 1, 41})},
        {"ArchimedeanFallingLine", true, 2, 360, Marking::Line(7, LineDirection::Falling)},
        {"ArchimedeanEveryNumber", true, 11, 700, Marking::Polynomial({0, 1, 0})},
    }),
    [](const auto& info) { return info.param.name; });

// A composite's mark is the disc of half the radius: at spacing 2 the disc of
// radius 1, the 3x3 pixels around the place (x^2 + y^2 <= 1 + 1).
TEST(MarkedPicture, CompositeMarkIsTheSmallDisc)
{
    // 9 = 3² is composite, and the constant polynomial marks it alone.
    const Marking four = Marking::Polynomial({0, 0, 9}); // 9 lies at grid (-1, 1): pixel (-4, -4) from the centre
    const TBitmap marked = test::FieldsPicture("2", "360", false, 101, 101, &four);
    int red = 0;
    for (int y = 0; y < 101; ++y) {
        for (int x = 0; x < 101; ++x) {
            red += marked.Pixel(x, y) == clRed;
        }
    }
    // The count covers the whole picture; with the nine places checked next, it leaves no room for
    // red elsewhere. The centre is pixel 50, so the mark is around 50 - 4 = 46, from 45 to 47.
    EXPECT_EQ(red, 9);
    for (int y = 45; y <= 47; ++y) {
        for (int x = 45; x <= 47; ++x) {
            EXPECT_EQ(marked.Pixel(x, y), clRed) << x << "," << y;
        }
    }
}

} // namespace
} // namespace varnik
