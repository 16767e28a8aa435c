// The drawing surface of a bitmap: pen, brush, lines and filled ellipses.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bitmap.h"

namespace varnik {

namespace {

// Coordinates are 32-bit, so differences take 33 bits and the products that
// place a clipped line or an ellipse row take up to 130: 128-bit arithmetic
// keeps them exact for every argument.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

Int128 FloorDiv(Int128 a, Int128 b) // b > 0
{
    Int128 q = a / b;
    if (a % b != 0 && a < 0) {
        --q;
    }
    return q;
}

Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); } // b > 0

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

    // Work along the major axis a and the minor axis b.
    const std::int64_t dx = std::int64_t{x} - x0;
    const std::int64_t dy = std::int64_t{y} - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t width = bitmap_->Width();
    const std::int64_t height = bitmap_->Height();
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
    // Clip analytically: keep the steps whose a and whose k land on the bitmap,
    // so a line that runs mostly outside costs nothing for the invisible part.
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
    } else {
        first = std::max(first, CeilDiv(Int128(2) * n * kNear - n, Int128(2) * m));
        last = std::min(last, FloorDiv(Int128(2) * n * (kFar + 1) - n - 1, Int128(2) * m));
    }
    if (first > last) {
        return;
    }

    const auto i0 = static_cast<std::int64_t>(first);
    const auto count = static_cast<std::int64_t>(last - first) + 1;
    const Int128 numerator = Int128(2) * i0 * m + n;
    auto k = static_cast<std::int64_t>(numerator / (2 * n));
    auto error = static_cast<std::int64_t>(numerator - Int128(2) * n * k); // 0 <= error < 2n
    const std::int64_t stepA = xMajor ? sa : sa * width;
    const std::int64_t stepB = xMajor ? sb * width : sb;
    const std::int64_t a = a0 + sa * i0;
    const std::int64_t b = b0 + sb * k;
    std::int64_t index = xMajor ? b * width + a : a * width + b;
    TColor* pixels = bitmap_->ScanLine(0);
    for (std::int64_t step = 0; step < count; ++step) {
        pixels[index] = Pen.Color;
        index += stepA;
        error += 2 * m; /* error increment */
        if (error >= 2 * n) {
            error -= 2 * n;
            index += stepB;
        }
    }
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    const std::int64_t w = std::int64_t{x2} - x1;
    const std::int64_t h = std::int64_t{y2} - y1;
    if (!bitmap_->HasImage() || w <= 0 || h <= 0) {
        return;
    }
    // With sx, sy twice the centre, pixel (i, j) is filled when
    // (2i + 1 - sx)^2 h^2 + (2j + 1 - sy)^2 w^2 <= w^2 h^2.
    const std::int64_t sx = std::int64_t{x1} + x2;
    const std::int64_t sy = std::int64_t{y1} + y2;
    const UInt128 w2 = UInt128(w) * UInt128(w);
    const UInt128 h2 = UInt128(h) * UInt128(h);
    const std::int64_t width = bitmap_->Width();
    const std::int64_t jFirst = std::max<std::int64_t>(y1, 0);
    const std::int64_t jLast = std::min<std::int64_t>(std::int64_t{y2} - 1, bitmap_->Height() - 1);
    const std::int64_t iMin = std::max<std::int64_t>(x1, 0);
    const std::int64_t iMax = std::min<std::int64_t>(std::int64_t{x2} - 1, width - 1);
    for (std::int64_t j = jFirst; j <= jLast; ++j) {
        const std::int64_t dj = std::llabs(2 * j + 1 - sy); // < h inside the rectangle
        const UInt128 room = w2 * (h2 - UInt128(dj) * UInt128(dj)) / h2;
        const std::int64_t t = ISqrt(room); // |2i + 1 - sx| <= t
        const auto iFirst = std::max(iMin, static_cast<std::int64_t>(CeilDiv(sx - 1 - t, 2)));
        const auto iLast = std::min(iMax, static_cast<std::int64_t>(FloorDiv(sx - 1 + t, 2)));
        if (iFirst <= iLast) {
            TColor* row = bitmap_->ScanLine(static_cast<int>(j));
            std::fill(row + iFirst, row + iLast + 1, Brush.Color);
        }
    }
}

} // namespace varnik
