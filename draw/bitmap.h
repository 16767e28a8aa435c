// An off-screen picture in memory, with the canvas that draws on it.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "color.h"

namespace varnik {

// The largest image a bitmap makes: 32767 pixels a side and 2^28 pixels (1 GiB)
// in all, so every pixel offset and every coordinate sum fits in 32 bits and a
// size typed by mistake fails at once instead of exhausting memory.
inline constexpr int MaxBitmapSide = 32767;
// A band of a larger picture may be wider: its own rows stay few.
inline constexpr int MaxBandSide = 100000;
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 28;

// Width and height are set one after the other. While either is 0 there is no
// image: drawing on the canvas has no effect. When a size change leaves both
// non-zero, a new image is made, white all over.
class TBitmap {
public:
    TBitmap() : Canvas(*this) { }
    // A bitmap for a band of a picture: sides up to maxSide (at most MaxBandSide).
    explicit TBitmap(int maxSide) : Canvas(*this), maxSide_(maxSide) { }
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Throw std::invalid_argument for a negative size or one beyond the limits
    // above, and std::bad_alloc when the image cannot be allocated.
    void SetWidth(int width);
    void SetHeight(int height);

    bool HasImage() const { return !pixels_.empty(); }
    // White all over again with a fresh canvas, as a new bitmap of this size, in
    // the memory it has: a band after band of the same size needs no new pages.
    void Clear();
    // Rows top to bottom, each Width() pixels; empty without an image.
    const std::vector<TColor>& Pixels() const { return pixels_; }
    TColor Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    TColor* ScanLine(int y) { return pixels_.data() + Index(0, y); }

    TCanvas Canvas;

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    void CheckSide(const char* side, int pixels) const;
    void Resize(int width, int height);

    int maxSide_ = MaxBitmapSide;
    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
};

} // namespace varnik
