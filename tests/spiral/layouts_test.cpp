// The Sacks, hexagonal and Vogel layouts against their definitions worked out
// here: every disc where the formula puts a prime and no other disc; the
// hexagonal rings and steps; the pictures drawn in bands; the list of layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "hexlayout.h"
#include "layout.h"
#include "picturecompare.h"
#include "planepaths.h"
#include "primes.h"
#include "fieldsview.h"
#include "scene.h"

namespace varnik {
namespace {

using test::IsPrimeByTrialDivision;

struct Place {
    double x;
    double y;
};

struct SvgCircle {
    double x;
    double y;
    double r;
    std::string fill;
};

std::vector<SvgCircle> CirclesOf(const std::string& svg)
{
    static const std::regex circle(
        R"re(<circle cx="([-0-9.]+)" cy="([-0-9.]+)" r="([0-9.]+)" fill="(#[0-9a-f]{6})")re");
    std::vector<SvgCircle> circles;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator(); ++it) {
        circles.push_back({std::stod((*it)[1]) - 0.5, std::stod((*it)[2]) - 0.5, std::stod((*it)[3]) - 0.5, (*it)[4]});
    }
    return circles;
}

// The places as the layouts' definitions give them, about the picture's centre
// (y downward in the picture, so y = centre - r sin).
Place SacksPlace(std::int64_t n, int A, int cx, int cy)
{
    const double root = std::sqrt(static_cast<double>(n));
    const double r = 2.0 * A * root;
    const double angle = 2 * std::numbers::pi * root;
    return {cx + r * std::cos(angle), cy - r * std::sin(angle)};
}

Place VogelPlace(std::int64_t n, int A, int cx, int cy)
{
    const double golden = 137.50776405003785 * std::numbers::pi / 180;
    const double r = 2.0 * A * std::sqrt(static_cast<double>(n));
    const double angle = static_cast<double>(n) * golden;
    return {cx + r * std::cos(angle), cy - r * std::sin(angle)};
}

struct FormulaCase {
    const char* name;
    LayoutId layout;
    Place (*place)(std::int64_t, int, int, int);
    int Abstand;
    int Laenge;
    int width;
    int height;
};

class FormulaLayouts : public ::testing::TestWithParam<FormulaCase> { };

// Every blue circle lies within a pixel of a prime's place, and every prime up to
// the last number drawn whose disc lies in the picture has its circle there.
TEST_P(FormulaLayouts, PutADiscOnEveryPrimeAndNowhereElse)
{
    const FormulaCase& c = GetParam();
    const std::string svg
        = test::SvgOf(test::FieldsView(std::to_string(c.Abstand), std::to_string(c.Laenge), c.layout, c.width, c.height));
    const std::vector<SvgCircle> circles = CirclesOf(svg);
    const int cx = c.width / 2;
    const int cy = c.height / 2;
    // The last number within Laenge pixels: (Laenge / (2 Abstand))^2.
    const auto last = static_cast<std::int64_t>(std::floor(std::pow(c.Laenge / (2.0 * c.Abstand), 2)));
    std::vector<bool> found(circles.size(), false);
    std::int64_t primes = 0;
    for (std::int64_t n = 2; n <= last; ++n) {
        if (!IsPrimeByTrialDivision(n)) {
            continue;
        }
        const Place p = c.place(n, c.Abstand, cx, cy);
        const bool inside = p.x - c.Abstand >= 1 && p.x + c.Abstand < c.width - 1 && p.y - c.Abstand >= 1
            && p.y + c.Abstand < c.height - 1;
        bool has = false;
        for (std::size_t i = 0; i < circles.size(); ++i) {
            if (std::hypot(circles[i].x - p.x, circles[i].y - p.y) <= 1.0 && circles[i].fill == "#0000ff") {
                found[i] = true;
                has = true;
                EXPECT_EQ(circles[i].r, c.Abstand) << n;
            }
        }
        primes += inside ? 1 : 0;
        EXPECT_TRUE(has || !inside) << "no disc on the prime " << n;
    }
    EXPECT_GT(primes, 100);
    for (std::size_t i = 0; i < circles.size(); ++i) {
        EXPECT_TRUE(found[i]) << "a disc at (" << circles[i].x << ", " << circles[i].y << ") on no prime";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FormulaLayouts,
    ::testing::Values(FormulaCase{"SacksOddSize", LayoutId::Sacks, SacksPlace, 3, 150, 301, 257},
        FormulaCase{"SacksCutByThePicture", LayoutId::Sacks, SacksPlace, 2, 400, 211, 163},
        FormulaCase{"VogelOddSize", LayoutId::Vogel, VogelPlace, 3, 150, 301, 257},
        FormulaCase{"VogelCutByThePicture", LayoutId::Vogel, VogelPlace, 2, 400, 211, 163}),
    [](const auto& info) { return std::string(info.param.name); });

// The squares lie on the ray to the right; Euler's k^2 + k + 41, whose values have
// roots ever nearer k + 1/2, comes ever nearer the ray to the left.
TEST(SacksLayout, PutsTheSquaresOnTheRayToTheRight)
{
    const Scene picture(test::FieldsView("2", "400", LayoutId::Sacks, 801, 801));
    for (std::int64_t k = 1; k <= 100; ++k) {
        const std::optional<varnik::Place> place = picture.PlaceOf(static_cast<std::uint64_t>(k * k));
        ASSERT_TRUE(place);
        EXPECT_EQ(place->y, 400) << k;
        EXPECT_EQ(place->x, 400 + 4 * k) << k;
    }
}

TEST(HexLayout, WindsRingAfterRingOfNeighbours)
{
    // 1 at the centre, 2 to its right.
    EXPECT_EQ(HexPointOf(1), (HexPoint{0, 0}));
    EXPECT_EQ(HexPointOf(2), (HexPoint{1, 0}));
    const HexPoint neighbours[] = {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}};
    constexpr int A = 5;
    // Lattice point (q, r) lies at (A (2q + r), sqrt(3) A r) from the centre.
    const auto pixels = [](HexPoint p) {
        return Place{A * (2.0 * static_cast<double>(p.q) + static_cast<double>(p.r)),
            std::sqrt(3.0) * A * static_cast<double>(p.r)};
    };
    for (std::int64_t k = 1; k <= 40; ++k) {
        const std::int64_t first = 3 * k * (k - 1) + 2;
        const std::int64_t last = 3 * k * (k + 1) + 1;
        ASSERT_EQ(last - first + 1, 6 * k);
        std::vector<HexPoint> seen;
        for (std::int64_t n = first; n <= last; ++n) {
            const HexPoint p = HexPointOf(n);
            ASSERT_EQ(HexRing(p), k) << n;
            ASSERT_EQ(HexNumberAt(p), n) << n;
            seen.push_back(p);
            const HexPoint next = HexPointOf(n + 1);
            const HexPoint step{next.q - p.q, next.r - p.r};
            ASSERT_NE(std::find(std::begin(neighbours), std::end(neighbours), step), std::end(neighbours)) << n;
            const Place a = pixels(p);
            const Place b = pixels(next);
            EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 2.0 * A, 1e-9) << n;
        }
        std::sort(seen.begin(), seen.end(), [](HexPoint a, HexPoint b) { return a.q != b.q ? a.q < b.q : a.r < b.r; });
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "ring " << k << " holds a point twice";
    }
    // The ray to the right holds each ring's (k - 1)-th number after its first, 3k^2 - 2k + 1.
    for (std::int64_t k = 1; k <= 40; ++k) {
        EXPECT_EQ(HexNumberAt({k, 0}), 3 * k * k - 2 * k + 1) << k;
    }
}

// A disc on every prime's lattice point and on no other number's.
TEST(HexLayout, PutsTheDiscsExactlyOnThePrimes)
{
    constexpr int A = 4;
    constexpr int width = 213;
    constexpr int height = 181;
    const TBitmap picture = test::FieldsPicture(std::to_string(A), "360", LayoutId::Hexagonal, width, height);
    const std::int64_t rings = 360 / (2 * A);
    int checked = 0;
    for (std::int64_t r = -rings; r <= rings; ++r) {
        for (std::int64_t q = -rings; q <= rings; ++q) {
            const HexPoint p{q, r};
            if (HexRing(p) > rings) {
                continue;
            }
            const double x = width / 2 + A * (2.0 * static_cast<double>(q) + static_cast<double>(r));
            const double y = height / 2 - std::sqrt(3.0) * A * static_cast<double>(r);
            const auto px = static_cast<int>(std::lround(x));
            const auto py = static_cast<int>(std::lround(y));
            if (px < 0 || px >= width || py < 0 || py >= height) {
                continue;
            }
            const std::int64_t n = HexNumberAt(p);
            EXPECT_EQ(picture.Pixel(px, py) == clBlue, IsPrimeByTrialDivision(n)) << n << " at " << px << "," << py;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

struct BandSplitCase {
    const char* name;
    LayoutId layout;
    NumberSetId numbers;
    int bandHeight;
    bool marked;
};

class NewLayoutBands : public ::testing::TestWithParam<BandSplitCase> { };

// Bands of any height hold the rows of the whole picture: every line and disc
// is drawn whole in each band it crosses, about the picture's centre.
TEST_P(NewLayoutBands, AreTheRowsOfTheWholePicture)
{
    const BandSplitCase& c = GetParam();
    constexpr int width = 203;
    constexpr int height = 177;
    const Marking euler = Marking::Polynomial({1, 1, 41});
    const Marking* marking = c.marked ? &euler : nullptr;
    const Numbers numbers{c.numbers, 12345};
    const TBitmap whole = test::FieldsPicture("3", "400", c.layout, width, height, marking, numbers);

    const Scene scene(WithNumbers(
        WithMarking(test::FieldsView("3", "400", c.layout, width, height), c.marked ? std::optional(euler) : std::nullopt),
        numbers));
    TBitmap banded = test::WhiteBitmap(width, height);
    for (int top = 0; top < height; top += c.bandHeight) {
        const int rows = std::min(c.bandHeight, height - top);
        TBitmap band = test::WhiteBitmap(width, rows);
        scene.DrawPart(0, top, band);
        for (int row = 0; row < rows; ++row) {
            const TColor* line = band.ScanLine(row);
            std::copy(line, line + width, banded.ScanLine(top + row));
        }
    }
    EXPECT_TRUE(test::SamePicture(banded, whole, std::string("bands-") + c.name));
}

INSTANTIATE_TEST_SUITE_P(Layouts, NewLayoutBands,
    ::testing::Values(BandSplitCase{"SacksOneRowBands", LayoutId::Sacks, NumberSetId::Primes, 1, true},
        BandSplitCase{"SacksTwins", LayoutId::Sacks, NumberSetId::Twins, 16, false},
        BandSplitCase{"HexOddBandsMarked", LayoutId::Hexagonal, NumberSetId::Primes, 7, true},
        BandSplitCase{"HexOmega", LayoutId::Hexagonal, NumberSetId::Omega, 32, false},
        BandSplitCase{"VogelRandom", LayoutId::Vogel, NumberSetId::Random, 5, true},
        BandSplitCase{"SquareOmega", LayoutId::Square, NumberSetId::Omega, 9, true},
        BandSplitCase{"ArchimedeanRandom", LayoutId::Archimedean, NumberSetId::Random, 11, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every number whose place lies near a box is handed on, each once and in
// increasing order, and with its place: against a search over all numbers.
TEST(PlanePaths, FindEveryNumberNearABox)
{
    const PixelBox boxes[] = {{0, 0, 300, 250}, {140, 120, 160, 130}, {-50, 200, 400, 203}, {290, 0, 300, 10}};
    for (const LayoutId layout : {LayoutId::Square, LayoutId::Sacks, LayoutId::Hexagonal, LayoutId::Vogel}) {
        NumberAngles angles;
        const std::unique_ptr<PlanePath> path = PathOf(test::FieldsView("3", "300", layout, 301, 251), angles);
        for (const PixelBox& box : boxes) {
            std::vector<std::int64_t> found;
            path->ForEachNumberNear(box, 4, [&](std::int64_t first, std::int64_t last) {
                for (std::int64_t n = first; n <= last; ++n) {
                    found.push_back(n);
                }
            });
            ASSERT_TRUE(std::is_sorted(found.begin(), found.end())) << InfoOf(layout).name;
            ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << InfoOf(layout).name;
            std::vector<std::pair<std::int64_t, TPoint>> placed;
            path->ForEachPlaceNear(box, 4, [&](std::int64_t n, TPoint p) { placed.push_back({n, p}); });
            ASSERT_EQ(placed.size(), found.size());
            for (std::size_t i = 0; i < placed.size(); ++i) {
                ASSERT_EQ(placed[i].first, found[i]);
                ASSERT_EQ(placed[i].second, path->PixelOf(found[i])) << found[i];
            }
            for (std::int64_t n = path->FirstNumber(); n <= path->LastNumber(); ++n) {
                const TPoint p = path->PixelOf(n);
                if (p.x >= box.left - 4 && p.x <= box.right + 4 && p.y >= box.top - 4 && p.y <= box.bottom + 4) {
                    ASSERT_TRUE(std::binary_search(found.begin(), found.end(), n))
                        << InfoOf(layout).name << ": " << n << " at " << p.x << "," << p.y;
                }
            }
        }
    }
}

// The window's check box picks the two spirals it always picked; every layout
// is found by its name.
TEST(LayoutList, NamesEveryLayoutOnce)
{
    EXPECT_EQ(Layout(false), LayoutId::Square);
    EXPECT_EQ(Layout(true), LayoutId::Archimedean);
    ASSERT_EQ(Layouts().size(), 5U);
    for (const LayoutInfo& info : Layouts()) {
        EXPECT_EQ(LayoutNamed(info.name), Layout(info.id)) << info.name;
    }
    EXPECT_FALSE(LayoutNamed("Sacks"));
    EXPECT_FALSE(LayoutNamed(""));
}

// The numbers of a marking that the picture places, in increasing order.
std::vector<std::int64_t> MarkedNumbersIn(const View& view, const Marking& marking)
{
    const Scene scene(WithMarking(view, marking));
    NumberAngles none;
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = 1; n <= PathOf(view, none)->LastNumber(); ++n) {
        if (scene.Holds(static_cast<std::uint64_t>(n))) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// A line of the hexagonal lattice holds the numbers along one direction.
TEST(HexLayout, MarksALineAlongTheLattice)
{
    const View picture = test::FieldsView("4", "200", LayoutId::Hexagonal, 401, 401);
    const std::vector<std::int64_t> numbers = MarkedNumbersIn(picture, Marking::Line(2, LineDirection::Horizontal));
    // The ray to the right and its continuation to the left through the centre.
    for (std::int64_t k = 1; k <= 25; ++k) {
        EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), HexNumberAt({k, 0}))) << k;
        EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), HexNumberAt({-k, 0}))) << k;
    }
    EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), 1));
    EXPECT_EQ(numbers.size(), 51U);
    EXPECT_TRUE(MarkedNumbersIn(picture, Marking::Line(2, LineDirection::Vertical)).empty());
    const View sacks = test::FieldsView("4", "200", LayoutId::Sacks, 401, 401);
    EXPECT_TRUE(MarkedNumbersIn(sacks, Marking::Line(2, LineDirection::Horizontal)).empty());
}

} // namespace
} // namespace varnik
