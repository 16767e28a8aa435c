// The drawing surface of a bitmap: pen, brush, lines and filled ellipses.
#pragma once

#include <cstdint>
#include <vector>

#include "color.h"
#include "point.h"

namespace varnik {

class TBitmap;

enum TPenStyle {
    psSolid, // lines are drawn
    psClear, // nothing is drawn: a figure is filled without an outline
};

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
};

// Coordinates are integer pixels, y growing downward; whatever falls outside the
// bitmap is clipped. Drawing on a bitmap without an image has no effect.
class TCanvas {
public:
    TPen Pen;
    TBrush Brush;

    // Only sets the current position.
    void MoveTo(int x, int y);

    // Sets the pixels of the integer line from the current position towards (x, y),
    // one pixel per step along the longer axis, with (x, y) itself excluded; a
    // zero-length line sets nothing. Then (x, y) is the current position.
    //
    // Pixel i (0 <= i < n, n the longer axis' distance) lies i steps along the
    // longer axis, and along the shorter one at the exact line's offset rounded
    // to the nearest integer, a half rounded away from the start.
    void LineTo(int x, int y);

    // Fills with the brush exactly the pixels (i, j), x1 <= i < x2 and y1 <= j < y2,
    // whose centres (i + 1/2, j + 1/2) lie inside or on the ellipse inscribed in that
    // rectangle. The disc of radius r around (x, y), drawn with the corners
    // (x - r, y - r) and (x + r + 1, y + r + 1), is the pixels with
    // (i - x)^2 + (j - y)^2 <= r^2 + r. Only the fill is drawn: the program draws
    // its discs with the clear pen, so the outline of a solid pen is not built.
    void Ellipse(int x1, int y1, int x2, int y2);

private:
    friend class TBitmap;
    explicit TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) { }

    // The filled pixels of each row of an ellipse depend only on the rectangle's
    // width and height, so the spans of the last shape are kept: a drawing fills
    // the same disc thousands of times.
    struct RowSpan {
        std::int64_t first; // offsets from the rectangle's left edge; first > last if empty
        std::int64_t last;
    };
    static RowSpan EllipseRow(std::int64_t w, std::int64_t h, std::int64_t row);
    void FillSpan(std::int64_t y, std::int64_t x1, RowSpan span);

    TBitmap* bitmap_; // the bitmap that owns this canvas; rebound when it moves
    int penX_ = 0;
    int penY_ = 0;
    std::int64_t spansWidth_ = 0;
    std::int64_t spansHeight_ = 0;
    std::vector<RowSpan> spans_; // of the last ellipse up to MaxKeptEllipseHeight rows
};

} // namespace varnik
