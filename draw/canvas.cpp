// The drawing surface of a bitmap: pen, brush, lines and filled ellipses.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bitmap.h"
#include "int128.h"
#include "intdiv.h"

namespace varnik {

namespace {

// Coordinates are 32-bit, so differences take 33 bits and the products that
// place a clipped line or an ellipse row take up to 130: 128-bit arithmetic
// (Int128) keeps them exact for every argument.

// Below this, lines' products of two extents fit in 64 bits, which divide far
// faster than 128; the program's own lines always are.
constexpr std::int64_t SmallExtent = std::int64_t{1} << 30;

// The largest t with t * t <= v.
std::int64_t ISqrt(UInt128 v)
{
    auto t = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(v)));
    while (t > 0 && UInt128(t) * UInt128(t) > v) {
        --t;
    }
    while (UInt128(t + 1) * UInt128(t + 1) <= v) {
        ++t;
    }
    return t;
}

} // namespace

void TCanvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y)
{
    const int x0 = penX_;
    const int y0 = penY_;
    penX_ = x;
    penY_ = y;
    if (Pen.Style == psClear || !bitmap_->HasImage()) {
        return;
    }

    const std::int64_t width = bitmap_->Width();
    const std::int64_t height = bitmap_->Height();
    if (std::max(x0, x) < 0 || std::min(x0, x) >= width || std::max(y0, y) < 0 || std::min(y0, y) >= height) {
        return; // the line's bounding box misses the bitmap
    }

    // Work along the major axis a and the minor axis b.
    const std::int64_t dx = std::int64_t{x} - x0;
    const std::int64_t dy = std::int64_t{y} - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t a0 = xMajor ? x0 : y0;
    const std::int64_t b0 = xMajor ? y0 : x0;
    const std::int64_t da = xMajor ? dx : dy;
    const std::int64_t db = xMajor ? dy : dx;
    const std::int64_t aSize = xMajor ? width : height;
    const std::int64_t bSize = xMajor ? height : width;
    const std::int64_t n = std::llabs(da); // pixels drawn, before clipping
    const std::int64_t m = std::llabs(db);
    if (n == 0) {
        return;
    }
    const std::int64_t sa = da > 0 ? 1 : -1;
    const std::int64_t sb = db < 0 ? -1 : 1;

    // Pixel i lies at a0 + sa * i and b0 + sb * k(i), k(i) = floor((2 i m + n) / (2 n)).
    // A line with both ends on the bitmap lies on it whole.
    const bool inside = x0 >= 0 && x0 < width && y0 >= 0 && y0 < height && x >= 0 && x < width && y >= 0 && y < height;
    // Otherwise clip analytically: keep the steps whose a and whose k land on the
    // bitmap, so a line that runs mostly outside costs nothing for the invisible part.
    Int128 first = std::max<std::int64_t>(0, sa > 0 ? -a0 : a0 - (aSize - 1));
    Int128 last = std::min<std::int64_t>(n - 1, sa > 0 ? aSize - 1 - a0 : a0);
    const std::int64_t kNear = std::max<std::int64_t>(0, sb > 0 ? -b0 : b0 - (bSize - 1));
    const std::int64_t kFar = sb > 0 ? bSize - 1 - b0 : b0;
    if (kFar < kNear) {
        return;
    }
    if (m == 0) {
        if (kNear > 0) {
            return;
        }
    } else if (!inside) {
        const auto clipMinor = [&]<typename Int>(Int) {
            first = std::max<Int128>(first, CeilDiv<Int>(Int(2) * n * kNear - n, Int(2) * m));
            last = std::min<Int128>(last, FloorDiv<Int>(Int(2) * n * (kFar + 1) - n - 1, Int(2) * m));
        };
        if (n < SmallExtent && kFar < SmallExtent) {
            clipMinor(std::int64_t{});
        } else {
            clipMinor(Int128{});
        }
    }
    if (first > last) {
        return;
    }

    const auto i0 = static_cast<std::int64_t>(first);
    const auto count = static_cast<std::int64_t>(last - first) + 1;
    TColor* pixels = bitmap_->ScanLine(0);
    if (m == 0) { // horizontal or vertical: no steps on the shorter axis
        const std::int64_t a = a0 + sa * i0;
        const std::int64_t start = std::min(a, a + sa * (count - 1));
        if (xMajor) {
            std::fill_n(pixels + b0 * width + start, count, Pen.Color);
        } else {
            for (std::int64_t row = start; row < start + count; ++row) {
                pixels[row * width + b0] = Pen.Color;
            }
        }
        return;
    }
    // The first drawn pixel's offset k on the shorter axis and the error left over,
    // error = 2 i0 m + n - 2 n k, 0 <= error < 2n.
    std::int64_t k = 0;
    std::int64_t error = n;
    const auto startAt = [&]<typename Int>(Int) {
        const Int numerator = Int(2) * i0 * m + n;
        k = static_cast<std::int64_t>(numerator / (Int(2) * n));
        error = static_cast<std::int64_t>(numerator - Int(2) * n * k);
    };
    if (i0 == 0) {
        // Drawn from its first pixel, as every line that starts on the bitmap: k 0,
        // error n, without the division (most of a short line's cost).
    } else if (n < SmallExtent) {
        startAt(std::int64_t{});
    } else {
        startAt(Int128{});
    }
    const std::int64_t stepA = xMajor ? sa : sa * width;
    const std::int64_t stepB = xMajor ? sb * width : sb;
    const std::int64_t a = a0 + sa * i0;
    const std::int64_t b = b0 + sb * k;
    std::int64_t index = xMajor ? b * width + a : a * width + b;
    // The error runs from -2n up to 0: each pixel adds 2m, and reaching 0 means a
    // step on the shorter axis. Selects, not branches: those steps come
    // irregularly, and a mispredicted branch costs more than the pixel.
    const std::int64_t twoM = 2 * m;
    const std::int64_t twoN = 2 * n;
    const std::int64_t alongOnly = stepA;
    const std::int64_t alongAndAcross = stepA + stepB;
    const TColor colour = Pen.Color;
    error -= twoN;
    for (std::int64_t step = 0; step < count; ++step) {
        pixels[index] = colour;
        error += twoM; /* error increment */
        const bool across = __builtin_expect_with_probability(error >= 0, 1, 0.5);
        error = across ? error - twoN : error;
        index += across ? alongAndAcross : alongOnly;
    }
}

// The filled pixels of one row of the ellipse inscribed in a w x h rectangle.
// Pixel (i, row) of the rectangle is filled when its centre lies inside or on the
// ellipse: (2i + 1 - w)^2 h^2 + (2 row + 1 - h)^2 w^2 <= w^2 h^2.
TCanvas::RowSpan TCanvas::EllipseRow(std::int64_t w, std::int64_t h, std::int64_t row)
{
    const std::int64_t dy = std::llabs(2 * row + 1 - h); // < h inside the rectangle
    const UInt128 w2 = UInt128(w) * UInt128(w);
    const UInt128 h2 = UInt128(h) * UInt128(h);
    const std::int64_t t = ISqrt(w2 * (h2 - UInt128(dy) * UInt128(dy)) / h2); // |2i + 1 - w| <= t
    return {CeilDiv<std::int64_t>(w - 1 - t, 2), FloorDiv<std::int64_t>(w - 1 + t, 2)};
}

void TCanvas::FillSpan(std::int64_t y, std::int64_t x1, RowSpan span)
{
    const std::int64_t first = std::max<std::int64_t>(x1 + span.first, 0);
    const std::int64_t last = std::min<std::int64_t>(x1 + span.last, bitmap_->Width() - 1);
    if (first <= last) {
        TColor* row = bitmap_->ScanLine(static_cast<int>(y));
        std::fill(row + first, row + last + 1, Brush.Color);
    }
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    // Rows of larger shapes are worked out as they are drawn, and only the visible ones.
    constexpr std::int64_t MaxKeptEllipseHeight = 4096;
    const std::int64_t w = std::int64_t{x2} - x1;
    const std::int64_t h = std::int64_t{y2} - y1;
    if (!bitmap_->HasImage() || w <= 0 || h <= 0) {
        return;
    }
    const std::int64_t rowFirst = std::max<std::int64_t>(0, -std::int64_t{y1});
    const std::int64_t rowLast = std::min<std::int64_t>(h - 1, bitmap_->Height() - 1 - std::int64_t{y1});
    if (rowFirst > rowLast || std::int64_t{x1} + w <= 0 || x1 >= bitmap_->Width()) {
        return;
    }
    if (h > MaxKeptEllipseHeight) {
        for (std::int64_t row = rowFirst; row <= rowLast; ++row) {
            FillSpan(y1 + row, x1, EllipseRow(w, h, row));
        }
        return;
    }
    if (w != spansWidth_ || h != spansHeight_) {
        spans_.resize(static_cast<std::size_t>(h));
        for (std::int64_t row = 0; row < h; ++row) {
            spans_[static_cast<std::size_t>(row)] = EllipseRow(w, h, row);
        }
        spansWidth_ = w;
        spansHeight_ = h;
    }
    for (std::int64_t row = rowFirst; row <= rowLast; ++row) {
        FillSpan(y1 + row, x1, spans_[static_cast<std::size_t>(row)]);
    }
}

} // namespace varnik
