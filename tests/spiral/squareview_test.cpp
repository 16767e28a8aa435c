// Views of the square spiral anywhere: against the redraw's picture at the centre,
// a straightforward drawing written here, and each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "int128.h"
#include "picturecompare.h"
#include "primes.h"
#include "fieldsview.h"
#include "squarewalk.h"
#include "squareview.h"
#include "scenepainter.h"

namespace varnik {
namespace {

// Primality for the tests far out, where trial division takes too long: Miller-Rabin
// in plain 128-bit remainders to the first twelve prime bases, which no composite
// below 3.3 * 10^24 passes. Trial division below 10^12.
bool IsPrimeInTest(std::uint64_t n)
{
    if (n < 1'000'000'000'000ULL) {
        return test::IsPrimeByTrialDivision(static_cast<std::int64_t>(n));
    }
    const auto mulmod = [n](std::uint64_t a, std::uint64_t b) {
        return static_cast<std::uint64_t>(static_cast<UInt128>(a) * b % n);
    };
    std::uint64_t d = n - 1;
    int s = 0;
    for (; d % 2 == 0; d /= 2) {
        ++s;
    }
    for (const std::uint64_t a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        if (n % a == 0) {
            return n == a;
        }
        std::uint64_t x = 1;
        for (std::uint64_t base = a, e = d; e != 0; e /= 2, base = mulmod(base, base)) {
            if (e % 2 != 0) {
                x = mulmod(x, base);
            }
        }
        bool passes = x == 1 || x == n - 1;
        for (int i = 1; i < s && !passes; ++i) {
            x = mulmod(x, x);
            passes = x == n - 1;
        }
        if (!passes) {
            return false;
        }
    }
    return true;
}

// The view drawn the straightforward way: every grid point whose pixel lies within
// two grid steps of the picture, the path to each neighbour whose number is one
// more or less as canvas lines, a disc on each prime, a red mark on each marked one.
TBitmap PlainDrawView(const SquareView& view, const Marking* marking = nullptr)
{
    TBitmap bitmap = test::WhiteBitmap(view.Width, view.Height);
    TCanvas& canvas = bitmap.Canvas;
    const std::int64_t A = view.Abstand;
    const std::int64_t step = 2 * A;
    const std::int64_t gx0 = (view.CenterX - view.Width / 2) / step - 2;
    const std::int64_t gx1 = (view.CenterX + view.Width) / step + 2;
    const std::int64_t gy0 = -(view.CenterY + view.Height) / step - 2;
    const std::int64_t gy1 = -(view.CenterY - view.Height / 2) / step + 2;
    const auto pixel = [&](std::int64_t gx, std::int64_t gy) {
        return TPoint{static_cast<std::int32_t>(step * gx - view.CenterX + view.Width / 2),
            static_cast<std::int32_t>(-step * gy - view.CenterY + view.Height / 2)};
    };
    const auto number = [&](std::int64_t gx, std::int64_t gy) { return view.Start - 1 + SquareNumberAt({gx, gy}); };
    canvas.Pen.Color = clSilver;
    canvas.Pen.Style = psSolid;
    for (std::int64_t gx = gx0; gx <= gx1; ++gx) {
        for (std::int64_t gy = gy0; gy <= gy1; ++gy) {
            for (const GridPoint d : {GridPoint{1, 0}, GridPoint{0, 1}}) {
                const std::uint64_t a = number(gx, gy);
                const std::uint64_t b = number(gx + d.x, gy + d.y);
                if (a + 1 == b || b + 1 == a) {
                    const TPoint p = pixel(gx, gy);
                    const TPoint q = pixel(gx + d.x, gy + d.y);
                    canvas.MoveTo(p.x, p.y);
                    canvas.LineTo(q.x, q.y);
                    canvas.LineTo(q.x + (q.x - p.x) / static_cast<int>(step), q.y + (q.y - p.y) / static_cast<int>(step));
                }
            }
        }
    }
    canvas.Pen.Style = psClear;
    for (const bool marks : {false, true}) {
        canvas.Brush.Color = marks ? clRed : clBlue;
        for (std::int64_t gx = gx0; gx <= gx1; ++gx) {
            for (std::int64_t gy = gy0; gy <= gy1; ++gy) {
                const std::uint64_t n = number(gx, gy);
                const TPoint p = pixel(gx, gy);
                const bool prime = IsPrimeInTest(n);
                if (!marks && prime) {
                    canvas.Ellipse(p.x - view.Abstand, p.y - view.Abstand, p.x + view.Abstand + 1, p.y + view.Abstand + 1);
                }
                if (marks && marking != nullptr && ViewMarking(view, *marking).Holds({gx, gy}, n)) {
                    DrawMark(canvas, p, view.Abstand, prime);
                }
            }
        }
    }
    return bitmap;
}

struct ViewCase {
    const char* name;
    std::int32_t spacing;
    std::uint64_t start;
    std::uint64_t centre;
    int width;
    int height;
    std::int64_t shiftX = 0; // pixels the view is moved off the centre's grid point
    std::int64_t shiftY = 0;
};

class Views : public testing::TestWithParam<ViewCase> {
protected:
    SquareView View() const
    {
        const ViewCase& c = GetParam();
        SquareView view = ViewCentredOn(c.spacing, c.start, c.centre, c.width, c.height);
        view.CenterX += c.shiftX;
        view.CenterY += c.shiftY;
        return view;
    }
};

TEST_P(Views, EqualThePlainDrawing)
{
    EXPECT_TRUE(test::SamePicture(DrawSquareView(View()), PlainDrawView(View()), GetParam().name));
}

TEST_P(Views, EqualThePlainDrawingWithMarkings)
{
    const SquareView view = View();
    const Marking line = Marking::Line(static_cast<std::int64_t>(GetParam().centre), LineDirection::Rising);
    const Marking euler = Marking::Polynomial({1, 1, 41});
    for (const Marking& marking : {line, euler}) {
        EXPECT_TRUE(test::SamePicture(DrawSquareView(view, &marking), PlainDrawView(view, &marking),
            std::string(GetParam().name) + "-marked"));
    }
}

TEST_P(Views, BandsMakeTheWholePicture)
{
    const SquareView view = View();
    const TBitmap whole = DrawSquareView(view);
    for (const int rows : {1, 7, 64}) {
        for (int top = 0; top < view.Height; top += rows) {
            TBitmap band = test::WhiteBitmap(view.Width, std::min(rows, view.Height - top));
            DrawSquareViewBand(view, nullptr, top, band);
            for (int y = 0; y < band.Height(); ++y) {
                for (int x = 0; x < band.Width(); ++x) {
                    ASSERT_EQ(band.Pixel(x, y), whole.Pixel(x, top + y)) << x << "," << top + y << " in bands of " << rows;
                }
            }
        }
    }
}

TEST_P(Views, MovedByGridStepsAgreeOnTheOverlap)
{
    const SquareView view = View();
    const TBitmap here = DrawSquareView(view);
    for (const GridPoint k : {GridPoint{3, 0}, GridPoint{-2, 5}}) {
        SquareView moved = view;
        const std::int64_t dx = 2 * view.Abstand * k.x; // k grid steps: 2 Abstand pixels each
        const std::int64_t dy = -2 * view.Abstand * k.y;
        moved.CenterX += dx;
        moved.CenterY += dy;
        const TBitmap there = DrawSquareView(moved);
        for (int y = 0; y < view.Height; ++y) {
            for (int x = 0; x < view.Width; ++x) {
                const std::int64_t tx = x - dx;
                const std::int64_t ty = y - dy;
                if (tx >= 0 && tx < view.Width && ty >= 0 && ty < view.Height) {
                    ASSERT_EQ(there.Pixel(static_cast<int>(tx), static_cast<int>(ty)), here.Pixel(x, y))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST_P(Views, DiscsStandOnThePrimes)
{
    // A hand-checkable fact: the pixel of every grid point inside the picture is blue
    // exactly when its number is prime, else silver, the path passing through it.
    const SquareView view = View();
    const TBitmap picture = DrawSquareView(view);
    const GridRange range = ViewGridRange(view, 0, view.Height);
    int checked = 0;
    for (std::int64_t gx = range.firstX; gx <= range.lastX; ++gx) {
        for (std::int64_t gy = range.firstY; gy <= range.lastY; ++gy) {
            const std::optional<TPoint> p = ViewPlace(view, {gx, gy});
            if (p && p->x >= 0 && p->x < view.Width && p->y >= 0 && p->y < view.Height) {
                const std::uint64_t n = view.Start - 1 + SquareNumberAt({gx, gy});
                ASSERT_EQ(picture.Pixel(p->x, p->y), IsPrimeInTest(n) ? clBlue : clSilver) << n;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Odd sizes, the centre between grid points, and places up to the limit.
INSTANTIATE_TEST_SUITE_P(Places, Views,
    testing::Values(ViewCase{"AroundOne", 2, 1, 1, 61, 47}, ViewCase{"AroundOneWide", 5, 1, 1, 97, 33},
        ViewCase{"StartAt41", 6, 41, 41, 120, 90}, ViewCase{"NearTenToTheSix", 3, 1, 1'000'003, 75, 64, 2, -5},
        ViewCase{"NearTenToTheTwelve", 2, 1, 1'000'000'000'000ULL, 40, 31},
        ViewCase{"NearTenToTheEighteen", 2, 1, 1'000'000'000'000'000'000ULL, 83, 71, 3, 1},
        ViewCase{"FarStartFarCentre", 4, 999'999'999'999'999'989ULL, 1'000'000'000'000'000'000ULL, 64, 64},
        ViewCase{"OnACorner", 2, 1, 4ULL * 300'000'000 * 300'000'000 + 2 * 300'000'000 + 1, 70, 50}),
    [](const testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

TEST(ScenePainter, DragsOfTheSquareViewGiveTheFreshPicture)
{
    // A walk of drags in every direction, small and nearly a whole picture, then a
    // marking, a new spacing and a jump: each picture equals a fresh drawing, and
    // the drags drew only the strips they uncovered.
    View start;
    start.Abstand = 3;
    start.Laenge.reset();
    start.Width = 97;
    start.Height = 61;
    View view = CentredOn(start, 1'000'000'000'000ULL);
    const Marking line = Marking::Line(1'000'000'000'000, LineDirection::Horizontal);
    ScenePainter painter;
    std::mt19937 random(15);
    for (int step = 0; step < 40; ++step) {
        view = WithMarking(view, step >= 20 ? std::optional(line) : std::nullopt);
        if (step == 30) {
            view = WithSpacing(view, 4);
        } else if (step == 35) {
            view = CentredOn(view, 999'999'999'999'999'999ULL);
        } else if (step > 0) {
            const int reach = step % 5 == 0 ? 96 : 6;
            const int dx = static_cast<int>(random() % (2 * reach + 1)) - reach;
            const int dy = static_cast<int>(random() % (2 * reach + 1)) - reach;
            view = Moved(view, -dx, -dy);
        }
        const TBitmap& drawn = painter.Draw(view);
        ASSERT_TRUE(test::SamePicture(drawn, Scene(view).Draw(), "drag-" + std::to_string(step)));
        if (step % 5 != 0 && step != 20 && step != 31 && step != 36) {
            EXPECT_LT(painter.DrawnPixels(), 97 * 61 / 3) << step;
        }
    }
}

TEST(SquareView, AtTheCentreIsTheRedrawnPicture)
{
    struct Case {
        std::int32_t spacing;
        int width;
        int height;
    };
    for (const Case c : {Case{2, 684, 643}, Case{3, 101, 200}, Case{20, 331, 250}, Case{7, 1, 1}}) {
        // A length that reaches past the corners.
        const std::int32_t length = std::max(c.width, c.height) + 4 * c.spacing;
        const TBitmap redrawn = test::FieldsPicture(std::to_string(c.spacing), std::to_string(length), false, c.width, c.height);
        const TBitmap view = DrawSquareView(SquareView{c.spacing, 1, 0, 0, c.width, c.height});
        EXPECT_TRUE(test::SamePicture(view, redrawn, "centre-" + std::to_string(c.spacing)));
    }
}

TEST(SquareView, EulersPolynomialLiesOnADiagonalFromStart41)
{
    // With 41 at the centre, the first forty values of k^2 + k + 41 (all prime) lie
    // on one diagonal line of grid points.
    SquareView view{6, 41, 0, 0, 800, 800};
    std::vector<GridPoint> points;
    for (std::uint64_t k = 0; k < 40; ++k) {
        points.push_back(ViewGridPoint(view, k * k + k + 41));
    }
    const GridPoint d{points[1].x - points[0].x, points[1].y - points[0].y};
    EXPECT_EQ(std::abs(d.x), std::abs(d.y));
    for (const GridPoint p : points) {
        EXPECT_EQ((p.x - points[0].x) * d.y, (p.y - points[0].y) * d.x) << p.x << "," << p.y;
    }
}

TEST(SquareView, RefusesWhatItCannotDraw)
{
    EXPECT_THROW(ViewCentredOn(2, 1, MaxViewNumber + 1, 10, 10), std::invalid_argument);
    EXPECT_THROW(ViewCentredOn(2, MaxViewNumber + 1, MaxViewNumber + 1, 10, 10), std::invalid_argument);
    EXPECT_THROW(ViewCentredOn(2, 0, 5, 10, 10), std::invalid_argument);
    EXPECT_THROW(ViewCentredOn(2, 50, 49, 10, 10), std::invalid_argument);
    EXPECT_THROW(ViewCentredOn(0, 1, 1, 10, 10), std::invalid_argument);
    SquareView beyond{2, 1, 4 * (MaxViewRing + 1), 0, 10, 10};
    EXPECT_THROW(CheckSquareView(beyond), std::invalid_argument);
    EXPECT_NO_THROW(CheckSquareView(ViewCentredOn(2, MaxViewNumber, MaxViewNumber, 1000, 1000)));
    EXPECT_NO_THROW(CheckSquareView(ViewCentredOn(20, 1, MaxViewNumber, 100'000, 100'000)));
}

TEST(SquareView, NumberAtPixelIsTheNearestGridPoint)
{
    const SquareView view = ViewCentredOn(3, 1, 1'000'000'000'000ULL, 64, 48);
    const ViewNumber centre = ViewNumberAtPixel(view, 32, 24);
    EXPECT_EQ(centre.Number, 1'000'000'000'000ULL);
    EXPECT_EQ(centre.Place, (TPoint{32, 24}));
    // Two pixels right is still the centre's; four is halfway to the next grid point
    // (6 pixels away), where the smaller number of the two wins; five is the next one.
    EXPECT_EQ(ViewNumberAtPixel(view, 34, 24).Number, centre.Number);
    const std::uint64_t right = ViewNumberAt(view, {centre.Point.x + 1, centre.Point.y});
    EXPECT_EQ(ViewNumberAtPixel(view, 35, 24).Number, std::min(right, centre.Number));
    EXPECT_EQ(ViewNumberAtPixel(view, 36, 24).Number, right);
}

TEST(SquareGrid, ClosedFormsAgreeEverywhereBelowTwoToTheSixtyFour)
{
    std::mt19937_64 random(64);
    for (int i = 0; i < 100'000; ++i) {
        const std::uint64_t n = std::max<std::uint64_t>(1, random() >> (random() % 64));
        ASSERT_EQ(SquareNumberAt(SquareGridPoint(n)), n) << n;
    }
    EXPECT_EQ(SquareNumberAt(SquareGridPoint(~0ULL)), ~0ULL);
    // The last ring that fits: its corner (2^31 - 1, 2^31 - 1).
    const std::int64_t r = (std::int64_t{1} << 31) - 1;
    EXPECT_EQ(SquareGridPoint(SquareNumberAt({r, r})), (GridPoint{r, r}));
    EXPECT_EQ(SquareGridPoint(SquareNumberAt({-r, -r})), (GridPoint{-r, -r}));
}

} // namespace
} // namespace varnik
