// Where the numbers lie: the square grid's closed forms against a walk along the
// spiral, every blue disc of a picture on its prime's place, and the number at a
// pixel against a search over all numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "archimedeanspiral.h"
#include "picturecompare.h"
#include "archimedeanlayout.h"
#include "scene.h"
#include "plaindrawing.h"
#include "primes.h"
#include "fieldsview.h"
#include "squaregrid.h"
#include "squarewalk.h"

namespace varnik {
namespace {

using test::IsPrimeByTrialDivision;
using test::WalkSquareSpiral;

TEST(SquareGrid, ClosedFormsFollowTheWalk)
{
    const std::vector<GridPoint> walk = WalkSquareSpiral(200'000);
    for (std::int64_t n = 1; n <= static_cast<std::int64_t>(walk.size()); ++n) {
        const GridPoint expected = walk[static_cast<std::size_t>(n - 1)];
        ASSERT_EQ(SquareGridPoint(n), expected) << n;
        ASSERT_EQ(SquareNumberAt(expected), n) << expected.x << "," << expected.y;
    }
}

TEST(SquareGrid, FarOut)
{
    // The round of r ends at (-r, -r); the next number starts the next round one step up.
    for (const std::int64_t r : {1000, 46'341, 1 << 29}) {
        EXPECT_EQ(SquareGridPoint(SquareRoundEnd(r)), (GridPoint{-r, -r})) << r;
        EXPECT_EQ(SquareGridPoint(SquareRoundEnd(r) + 1), (GridPoint{-r, -r + 1})) << r;
        EXPECT_EQ(SquareNumberAt({-r, -r}), SquareRoundEnd(r)) << r;
        EXPECT_EQ(SquareNumberAt({r, r}), SquareRoundEnd(r - 1) + 4 * r - 2) << r; // the top-right corner
    }
}

// A picture of the window's fields as the read-out knows it: its values, its
// first and last number, and its scene, which tells where a number lies and
// which number lies at a pixel.
struct DescribedPicture {
    DescribedPicture(std::int32_t spacing, std::int32_t length, bool archimedean, int width, int height)
        : Abstand(spacing),
          archimedisch(archimedean),
          Width(width),
          Height(height),
          CenterX(width / 2),
          CenterY(height / 2),
          view(test::FieldsView(std::to_string(spacing), std::to_string(length), archimedean, width, height)),
          scene(view)
    {
        NumberAngles none;
        const std::unique_ptr<PlanePath> path = PathOf(view, none);
        FirstNumber = path->FirstNumber();
        LastNumber = path->LastNumber();
    }
    std::int32_t Abstand;
    bool archimedisch;
    int Width;
    int Height;
    std::int32_t CenterX;
    std::int32_t CenterY;
    std::int64_t FirstNumber = 1;
    std::int64_t LastNumber = 1;
    View view;
    Scene scene;
};

// The pixel at the centre of number's disc, nothing for a number the picture does not place.
std::optional<TPoint> PlaceOf(const DescribedPicture& picture, std::int64_t number)
{
    if (number < 1) {
        return std::nullopt;
    }
    const std::optional<Place> place = picture.scene.PlaceOf(static_cast<std::uint64_t>(number));
    if (!place) {
        return std::nullopt;
    }
    return TPoint{static_cast<std::int32_t>(place->x), static_cast<std::int32_t>(place->y)};
}

std::optional<NumberAtPixel> NumberAt(const DescribedPicture& picture, int x, int y) { return picture.scene.NumberAt(x, y); }

struct PictureCase {
    const char* name;
    bool archimedean;
    int Abstand;
    int Laenge;
    int width;
    int height;
};

const PictureCase Pictures[] = {
    {"SquareStart", false, 2, 360, 684, 643},
    {"SquareWideSpacing", false, 20, 100, 301, 257},
    {"SquareOddSpacingSliver", false, 7, 990, 513, 9},
    {"SquareLargerThanPicture", false, 3, 100, 400, 401},
    {"ArchimedeanStart", true, 2, 360, 684, 643},
    {"ArchimedeanCappedDiscs", true, 13, 990, 333, 517},
    {"ArchimedeanSpacing3", true, 3, 250, 255, 255},
    {"ArchimedeanTall", true, 5, 1000, 41, 600},
};

class PicturePlaces : public ::testing::TestWithParam<PictureCase> {
protected:
    DescribedPicture Picture() const
    {
        const PictureCase& c = GetParam();
        return DescribedPicture(c.Abstand, c.Laenge, c.archimedean, c.width, c.height);
    }
    TBitmap Drawn() const
    {
        const PictureCase& c = GetParam();
        return test::FieldsPicture(std::to_string(c.Abstand), std::to_string(c.Laenge), c.archimedean, c.width, c.height);
    }
};

// The blue pixels of the picture are exactly the discs around the primes' places.
TEST_P(PicturePlaces, BlueDiscsStandOnThePrimesPlaces)
{
    const DescribedPicture picture = Picture();
    const TBitmap drawn = Drawn();
    TBitmap discs = test::WhiteBitmap(picture.Width, picture.Height);
    const int r = picture.archimedisch ? DotRadiusFor(picture.Abstand) : picture.Abstand;
    discs.Canvas.Pen.Style = psClear;
    discs.Canvas.Brush.Color = clBlue;
    for (std::int64_t n = picture.FirstNumber; n <= picture.LastNumber; ++n) {
        if (IsPrimeByTrialDivision(n)) {
            const std::optional<TPoint> p = PlaceOf(picture, n);
            ASSERT_TRUE(p.has_value()) << n;
            discs.Canvas.Ellipse(p->x - r, p->y - r, p->x + r + 1, p->y + r + 1);
        }
    }
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            ASSERT_EQ(drawn.Pixel(x, y) == clBlue, discs.Pixel(x, y) == clBlue) << "pixel (" << x << "," << y << ")";
        }
    }
}

// For every pixel: the found number's place is the nearest within reach of all
// the numbers' places, of equally near ones the smallest number's, and the count
// of numbers sharing it is right. The places come from the definitions: the walk
// for the square spiral, the extended-precision angle chain for the Archimedean.
TEST_P(PicturePlaces, NumberAtPixelIsTheNearestPlace)
{
    const DescribedPicture picture = Picture();
    std::vector<TPoint> places; // of FirstNumber, FirstNumber + 1, ...
    if (picture.archimedisch) {
        double Phi = 0.3;
        for (std::int64_t n = 2; n <= picture.LastNumber; ++n) {
            places.push_back(reference::PlainAnglePixel(Phi, picture.Abstand, picture.CenterX, picture.CenterY));
            Phi = reference::PlainNextNumberAngle(Phi);
        }
    } else {
        for (const GridPoint g : WalkSquareSpiral(picture.LastNumber)) {
            places.push_back({static_cast<std::int32_t>(picture.CenterX + 2 * picture.Abstand * g.x),
                static_cast<std::int32_t>(picture.CenterY - 2 * picture.Abstand * g.y)});
        }
    }
    const std::int64_t R = std::max(DotRadiusFor(picture.Abstand), 2);
    const auto withinReach = [&](TPoint p, int x, int y) {
        const std::int64_t dx = p.x - x;
        const std::int64_t dy = p.y - y;
        return picture.archimedisch ? dx * dx + dy * dy <= R * R + R
                                    : std::abs(dx) <= picture.Abstand && std::abs(dy) <= picture.Abstand;
    };
    // Only the places that can reach the picture; a pixel sample keeps large cases quick.
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].x >= -40 && places[i].x < picture.Width + 40 && places[i].y >= -40
            && places[i].y < picture.Height + 40) {
            near.push_back(i);
        }
    }
    const int stride = picture.Width * picture.Height > 100'000 ? 7 : 1;
    int found = 0;
    for (int y = 0; y < picture.Height; y += stride) {
        for (int x = 0; x < picture.Width; x += stride) {
            std::optional<std::size_t> best;
            std::int64_t bestDistance = 0;
            for (const std::size_t i : near) {
                const std::int64_t dx = places[i].x - x;
                const std::int64_t dy = places[i].y - y;
                if (withinReach(places[i], x, y) && (!best || dx * dx + dy * dy < bestDistance)) {
                    best = i;
                    bestDistance = dx * dx + dy * dy;
                }
            }
            const std::optional<NumberAtPixel> actual = NumberAt(picture, x, y);
            ASSERT_EQ(actual.has_value(), best.has_value()) << "pixel (" << x << "," << y << ")";
            if (!best) {
                continue;
            }
            ++found;
            const auto sharing = std::count(places.begin(), places.end(), places[*best]);
            EXPECT_EQ(actual->Number, picture.FirstNumber + static_cast<std::int64_t>(*best))
                << "pixel (" << x << "," << y << ")";
            EXPECT_EQ(actual->Place, places[*best]);
            EXPECT_EQ(actual->SharingPlace, sharing) << "pixel (" << x << "," << y << ")";
            // And back: the number's place is where the pixel found it.
            EXPECT_EQ(PlaceOf(picture, actual->Number), std::optional<TPoint>(actual->Place));
        }
    }
    EXPECT_GT(found, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PicturePlaces, ::testing::ValuesIn(Pictures), [](const auto& info) { return info.param.name; });

TEST(Places, NothingBeyondTheLastNumber)
{
    // Spacing 20, length 100: the square spiral draws 1 to 43, the last at (-3, -3).
    const DescribedPicture square(20, 100, false, 1001, 1001);
    EXPECT_EQ(square.LastNumber, 43);
    EXPECT_EQ(PlaceOf(square, 43), std::optional<TPoint>(TPoint{500 - 120, 500 + 120}));
    EXPECT_FALSE(PlaceOf(square, 44).has_value());
    EXPECT_FALSE(PlaceOf(square, 0).has_value());
    EXPECT_EQ(NumberAt(square, 500 - 120, 500 + 120)->Number, 43);
    EXPECT_EQ(NumberAt(square, 500 - 80, 500 + 120)->Number, 42);
    EXPECT_FALSE(NumberAt(square, 500 - 120, 500 + 80).has_value()); // 44 would lie there
    EXPECT_EQ(NumberAt(square, 500, 500)->Number, 1);

    // The Archimedean spiral places 2 to MaxNumber (56): nothing at the centre's 1, nothing far out.
    const DescribedPicture archimedean(20, 100, true, 1001, 1001);
    EXPECT_EQ(archimedean.LastNumber, 56);
    EXPECT_FALSE(PlaceOf(archimedean, 1).has_value());
    EXPECT_FALSE(PlaceOf(archimedean, 57).has_value());
    EXPECT_FALSE(NumberAt(archimedean, 0, 0).has_value());
    // Hand-checked places of 2, 3, 5 and 7 at spacing 20: (+3, -1), (+6, -6), (+2, -14), (-7, -18).
    const TPoint marks[] = {{503, 499}, {506, 494}, {502, 486}, {493, 482}};
    const int numbers[] = {2, 3, 5, 7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PlaceOf(archimedean, numbers[i]), std::optional<TPoint>(marks[i])) << numbers[i];
        EXPECT_EQ(NumberAt(archimedean, marks[i].x, marks[i].y)->Number, numbers[i]);
    }
}

// At spacing 2 the first numbers crowd the centre: 4 and 5 round to the same
// pixel, one above the centre; the read-out names 4 and counts 2.
TEST(Places, SharedPlaceNamesTheSmallestNumber)
{
    const DescribedPicture picture(2, 360, true, 684, 643);
    const TPoint above{342, 320};
    for (const std::int64_t n : {4, 5}) {
        EXPECT_EQ(PlaceOf(picture, n), std::optional<TPoint>(above)) << n;
    }
    const std::optional<NumberAtPixel> found = NumberAt(picture, above.x, above.y);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Number, 4);
    EXPECT_EQ(found->SharingPlace, 2);
    EXPECT_EQ(NumberAt(picture, 342, 321)->Number, 2); // alone on the centre
    EXPECT_EQ(NumberAt(picture, 342, 321)->SharingPlace, 1);
}

// Once prepared, no pixel of the picture makes the table grow: the read-out never waits for the chain.
TEST(Places, PreparedAnglesReachEveryPixel)
{
    for (const auto& [width, height] : {std::pair{684, 643}, std::pair{1921, 1079}}) {
        // As the scene prepares the read-out's path.
        NumberAngles angles;
        const std::unique_ptr<PlanePath> path = PathOf(test::FieldsView("2", "2500", true, width, height), angles);
        auto& archimedean = dynamic_cast<ArchimedeanPath&>(*path);
        archimedean.PrepareAngles(FarthestFrom({0, 0, width - 1, height - 1}, width / 2, height / 2));
        const std::size_t prepared = angles.Size();
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
                 std::pair{width - 1, height - 1}, std::pair{width / 2, 0}}) {
            archimedean.NumberAt(x, y);
        }
        EXPECT_EQ(angles.Size(), prepared) << width << "x" << height;
    }
}

} // namespace
} // namespace varnik
