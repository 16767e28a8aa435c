// An off-screen picture in memory, with the canvas that draws on it.
#include "bitmap.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace varnik {

TBitmap::TBitmap(TBitmap&& other) noexcept
    : Canvas(other.Canvas),
      maxSide_(other.maxSide_),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_))
{
    // The copied canvas still points at other's bitmap; without this, drawing here would land in
    // the moved-from object.
    Canvas.bitmap_ = this;
    // A moved-from vector has no promised content; clearing it makes HasImage() false, in step
    // with the 0 x 0 size.
    other.pixels_.clear();
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept
{
    // Moving onto itself would otherwise set the size to 0 and drop the pixels.
    if (this != &other) {
        Canvas = other.Canvas;
        Canvas.bitmap_ = this;
        maxSide_ = other.maxSide_;
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        pixels_ = std::move(other.pixels_);
        other.pixels_.clear();
    }
    return *this;
}

void TBitmap::SetWidth(int width)
{
    CheckSide("width", width);
    Resize(width, height_);
}

void TBitmap::SetHeight(int height)
{
    CheckSide("height", height);
    Resize(width_, height);
}

void TBitmap::CheckSide(const char* side, int pixels) const
{
    if (pixels < 0 || pixels > maxSide_) {
        throw std::invalid_argument(std::string("bitmap ") + side + " " + std::to_string(pixels) + " is outside 0 to "
            + std::to_string(maxSide_));
    }
}

void TBitmap::Clear()
{
    std::fill(pixels_.begin(), pixels_.end(), clWhite);
    // A new canvas resets pen, brush, current position and the kept ellipse spans alike.
    Canvas = TCanvas(*this);
}

void TBitmap::Resize(int width, int height)
{
    // Multiplied in 64 bits, since 100000 x 100000 overflows an int. A throw here leaves size and
    // image as they were.
    if (std::int64_t{width} * height > MaxBitmapPixels) {
        throw std::invalid_argument("bitmap size " + std::to_string(width) + "x" + std::to_string(height)
            + " has more than " + std::to_string(MaxBitmapPixels) + " pixels");
    }
    if (width == width_ && height == height_) {
        return;
    }
    // Allocated before any member changes, so std::bad_alloc leaves the old image whole. On a new
    // bitmap SetWidth(800) records 800 x 0 without pixels, then SetHeight(600) makes all 480000.
    std::vector<TColor> pixels;
    if (width > 0 && height > 0) {
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), clWhite);
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

} // namespace varnik
