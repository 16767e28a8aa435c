// The canvas: which pixels a line and a filled ellipse cover, and clipping.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "bitmap.h"
#include "picturecompare.h"

namespace varnik {
namespace {

using test::SamePicture;
using test::WhiteBitmap;
using Pixels = std::set<std::pair<int, int>>;

Pixels ColouredPixels(const TBitmap& bitmap, TColor colour)
{
    Pixels pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.Pixel(x, y) == colour) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// The straightforward line: step along the longer axis with an error term, test
// every pixel against the bitmap's edges. A half on the shorter axis goes away
// from the start.
void PlainLine(TBitmap& bitmap, int x0, int y0, int x1, int y1, TColor colour)
{
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int n = xMajor ? dx : dy;
    const int m = xMajor ? dy : dx;
    int x = x0;
    int y = y0;
    int error = n; // 2 * n * (exact offset - drawn offset) + n
    for (int i = 0; i < n; ++i) {
        if (x >= 0 && x < bitmap.Width() && y >= 0 && y < bitmap.Height()) {
            *(bitmap.ScanLine(y) + x) = colour;
        }
        (xMajor ? x : y) += xMajor ? sx : sy;
        error += 2 * m;
        if (error >= 2 * n) {
            error -= 2 * n;
            (xMajor ? y : x) += xMajor ? sy : sx;
        }
    }
}

TEST(CanvasLineTo, HandCheckedLines)
{
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {"EndPixelExcluded", 0, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"UpwardExcludesEnd", 2, 4, 2, 1, {{2, 4}, {2, 3}, {2, 2}}},
        {"ShallowSlope", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"HalfGoesAwayFromStart", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {"HalfGoesAwayFromStartBackwards", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {"Diagonal", 5, 0, 1, 4, {{5, 0}, {4, 1}, {3, 2}, {2, 3}}},
        {"ZeroLength", 3, 3, 3, 3, {}},
        {"StartsAndEndsOutside", -2, 2, 9, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"PassesBesideTheCanvas", -3, 6, 9, 5, {}},
    };
    for (const Case& c : cases) {
        TBitmap bitmap = WhiteBitmap(6, 5);
        bitmap.Canvas.Pen.Color = clSilver;
        bitmap.Canvas.MoveTo(c.x0, c.y0);
        bitmap.Canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(ColouredPixels(bitmap, clSilver), c.expected) << c.name;
        EXPECT_EQ(ColouredPixels(bitmap, clWhite).size() + c.expected.size(), 30u) << c.name;
    }
}

// Every line between two points of a grid around a 6x5 canvas (a small,
// atypical size likely to trigger edge cases), against the straightforward line.
TEST(CanvasLineTo, MatchesStraightforwardLineForEveryShortLine)
{
    for (int x0 = -4; x0 <= 10; ++x0) {
        for (int y0 = -4; y0 <= 9; ++y0) {
            for (int x1 = -4; x1 <= 10; ++x1) {
                for (int y1 = -4; y1 <= 9; ++y1) {
                    TBitmap actual = WhiteBitmap(6, 5);
                    actual.Canvas.Pen.Color = clSilver;
                    actual.Canvas.MoveTo(x0, y0);
                    actual.Canvas.LineTo(x1, y1);
                    TBitmap expected = WhiteBitmap(6, 5);
                    PlainLine(expected, x0, y0, x1, y1, clSilver);
                    ASSERT_TRUE(SamePicture(actual, expected, "line"))
                        << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
                }
            }
        }
    }
}

// Lines whose ends lie up to the limits of 32 bits: only a few of their pixels
// are visible. A pixel (px, py) is on the line when it is step i along the
// longer axis and its offset on the shorter one is that step's rounded offset.
TEST(CanvasLineTo, FarEndsGiveTheSamePixelsAsTheLineRule)
{
    __extension__ typedef __int128 Int128;
    const auto onLine = [](Int128 x0, Int128 y0, Int128 x1, Int128 y1, Int128 px, Int128 py) {
        const Int128 dx = x1 - x0, dy = y1 - y0;
        const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
        const Int128 da = xMajor ? dx : dy, db = xMajor ? dy : dx;
        const Int128 n = da < 0 ? -da : da, m = db < 0 ? -db : db;
        const Int128 i = (xMajor ? px - x0 : py - y0) * (da < 0 ? -1 : 1);
        if (n == 0 || i < 0 || i >= n) {
            return false;
        }
        const Int128 offset = (2 * i * m + n) / (2 * n);
        return (xMajor ? py - y0 : px - x0) == offset * (db < 0 ? -1 : 1);
    };
    const int lines[][4] = {
        {INT_MIN, 2, INT_MAX, 3},                          // nearly horizontal, across the whole range
        {-1000000000, -999999998, 1000000003, 1000000002}, // near the diagonal through the canvas
        {3, INT_MIN, 2, INT_MAX},                          // nearly vertical
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN + 7},
        {-7, 2000000000, 5, -2000000000},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const auto& l : lines) {
        TBitmap bitmap = WhiteBitmap(6, 5);
        bitmap.Canvas.Pen.Color = clSilver;
        bitmap.Canvas.MoveTo(l[0], l[1]);
        bitmap.Canvas.LineTo(l[2], l[3]);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(bitmap.Pixel(x, y) == clSilver, onLine(l[0], l[1], l[2], l[3], x, y))
                    << "pixel (" << x << "," << y << ") of the line (" << l[0] << "," << l[1] << ")-(" << l[2] << ","
                    << l[3] << ")";
            }
        }
    }
}

TEST(CanvasLineTo, ClearPenDrawsNothingButMovesOn)
{
    TBitmap bitmap = WhiteBitmap(6, 5);
    bitmap.Canvas.Pen.Color = clSilver;
    bitmap.Canvas.MoveTo(0, 0);
    bitmap.Canvas.Pen.Style = psClear;
    bitmap.Canvas.LineTo(0, 3);
    EXPECT_TRUE(ColouredPixels(bitmap, clSilver).empty());
    bitmap.Canvas.Pen.Style = psSolid;
    bitmap.Canvas.LineTo(3, 3); // from the end of the invisible line
    EXPECT_EQ(ColouredPixels(bitmap, clSilver), (Pixels{{0, 3}, {1, 3}, {2, 3}}));
}

// The disc of radius r around (x, y), drawn with the corners (x - r, y - r) and
// (x + r + 1, y + r + 1), is the pixels with (i - x)^2 + (j - y)^2 <= r^2 + r.
TEST(CanvasEllipse, DiscsArePixelsWithinRadius)
{
    for (int r = 0; r <= 12; ++r) {
        for (const auto& [x, y] :
            {std::pair{3, 2}, std::pair{0, 0}, std::pair{-4, 7}, std::pair{20, 9}, std::pair{13, -3}}) {
            TBitmap bitmap = WhiteBitmap(17, 11);
            bitmap.Canvas.Brush.Color = clBlue;
            bitmap.Canvas.Pen.Style = psClear;
            bitmap.Canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
            for (int j = 0; j < 11; ++j) {
                for (int i = 0; i < 17; ++i) {
                    const bool inside = (i - x) * (i - x) + (j - y) * (j - y) <= r * r + r;
                    ASSERT_EQ(bitmap.Pixel(i, j) == clBlue, inside)
                        << "radius " << r << " at (" << x << "," << y << "), pixel (" << i << "," << j << ")";
                }
            }
        }
    }
}

TEST(CanvasEllipse, HandCheckedDiscSizes)
{
    const std::pair<int, std::size_t> sizes[] = {{0, 1}, {1, 9}, {2, 21}, {8, 225}};
    for (const auto& [r, count] : sizes) {
        TBitmap bitmap = WhiteBitmap(20, 20);
        bitmap.Canvas.Brush.Color = clBlue;
        bitmap.Canvas.Ellipse(10 - r, 10 - r, 11 + r, 11 + r);
        EXPECT_EQ(ColouredPixels(bitmap, clBlue).size(), count) << "radius " << r;
    }
}

// Every rectangle around a 6x5 canvas, against the definition: pixel centres
// inside or on the inscribed ellipse.
TEST(CanvasEllipse, FillsPixelCentresInsideTheInscribedEllipse)
{
    for (int x1 = -3; x1 <= 8; ++x1) {
        for (int y1 = -3; y1 <= 7; ++y1) {
            for (int x2 = x1 - 1; x2 <= 10; ++x2) {
                for (int y2 = y1 - 1; y2 <= 9; ++y2) {
                    TBitmap bitmap = WhiteBitmap(6, 5);
                    bitmap.Canvas.Brush.Color = clBlue;
                    bitmap.Canvas.Ellipse(x1, y1, x2, y2);
                    const long long w = x2 - x1, h = y2 - y1;
                    for (int j = 0; j < 5; ++j) {
                        for (int i = 0; i < 6; ++i) {
                            const long long u = 2 * i + 1 - x1 - x2, v = 2 * j + 1 - y1 - y2;
                            const bool inside = i >= x1 && i < x2 && j >= y1 && j < y2
                                && u * u * h * h + v * v * w * w <= w * w * h * h;
                            ASSERT_EQ(bitmap.Pixel(i, j) == clBlue, inside)
                                << "rectangle (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << "), pixel (" << i
                                << "," << j << ")";
                        }
                    }
                }
            }
        }
    }
}

TEST(CanvasEllipse, HugeRectangleFillsTheWholeCanvas)
{
    TBitmap bitmap = WhiteBitmap(6, 5);
    bitmap.Canvas.Brush.Color = clBlue;
    bitmap.Canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(ColouredPixels(bitmap, clBlue).size(), 30u);
}

} // namespace
} // namespace varnik
