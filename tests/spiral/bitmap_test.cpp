// The bitmap: when it has an image, that the image starts white, and its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "bitmap.h"

namespace varnik {
namespace {

TEST(Bitmap, ImageIsMadeWhiteOnceBothSizesAreSet)
{
    TBitmap bitmap;
    bitmap.SetWidth(6);
    EXPECT_FALSE(bitmap.HasImage()); // the height is still 0
    bitmap.SetHeight(5);
    ASSERT_TRUE(bitmap.HasImage());
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Height(), 5);
    // The count, 6 * 5 = 30, is asserted first because all_of is also true for an empty range.
    ASSERT_EQ(bitmap.Pixels().size(), 30u);
    EXPECT_TRUE(std::all_of(bitmap.Pixels().begin(), bitmap.Pixels().end(), [](TColor c) { return c == clWhite; }));
}

TEST(Bitmap, DrawingWithoutAnImageHasNoEffect)
{
    // Each pair leaves at least one side at 0: the width, the height, then both.
    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{6, 0}, std::pair{0, 0}}) {
        TBitmap bitmap;
        bitmap.SetWidth(width);
        bitmap.SetHeight(height);
        EXPECT_FALSE(bitmap.HasImage());
        bitmap.Canvas.MoveTo(-3, -3);
        bitmap.Canvas.LineTo(10, 10);
        bitmap.Canvas.Ellipse(-2, -2, 8, 8);
        EXPECT_TRUE(bitmap.Pixels().empty());
    }
}

TEST(Bitmap, MovedBitmapDrawsOnItsOwnImage)
{
    TBitmap first;
    first.SetWidth(6);
    first.SetHeight(5);
    TBitmap second = std::move(first);
    second.Canvas.Brush.Color = clBlue;
    // This rectangle covers just pixel (0, 0), as its right and bottom edges are exclusive. A
    // canvas still tied to the moved-from bitmap would leave that pixel of second white.
    second.Canvas.Ellipse(0, 0, 1, 1);
    EXPECT_EQ(second.Pixel(0, 0), clBlue);
    EXPECT_FALSE(first.HasImage());
}

TEST(Bitmap, RefusesSizesBeyondItsLimits)
{
    TBitmap bitmap;
    EXPECT_THROW(bitmap.SetWidth(-1), std::invalid_argument);
    EXPECT_THROW(bitmap.SetWidth(MaxBitmapSide + 1), std::invalid_argument);
    bitmap.SetWidth(MaxBitmapSide);
    // One row more than the rounded-down quotient exceeds the pixel limit at full width: with 10
    // pixels and side 4, 10 / 4 + 1 = 3 rows make 12.
    EXPECT_THROW(bitmap.SetHeight(MaxBitmapPixels / MaxBitmapSide + 1), std::invalid_argument);
    EXPECT_FALSE(bitmap.HasImage());
}

} // namespace
} // namespace varnik
