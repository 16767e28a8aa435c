// Views drawn again fast when only their centre moved, as while the window's
// picture is dragged.
#pragma once

#include <optional>

#include "bitmap.h"
#include "marking.h"
#include "squareview.h"

namespace varnik {

// Moves the pixels of picture that stay in sight when its view's centre moves by
// (dx, dy), less than its size: the new pixel (x, y) shows what the old one
// (x + dx, y + dy) showed. The strips the move uncovers keep their old pixels,
// for the caller to draw. The painters of views share it.
void MoveKeptPixels(TBitmap& picture, int dx, int dy);

// Keeps the last view's picture. A view that differs from it only in its centre,
// by less than its size, reuses the pixels that stay in sight, moved, and draws
// only the strips the move uncovers; anything else is drawn whole. Either way the
// picture is exactly DrawSquareView's.
class SquareViewPainter {
public:
    // The picture of view; valid until the next call.
    const TBitmap& Draw(const SquareView& view, const Marking* marking);

    // How many pixels the last call drew itself (the rest were moved), for the
    // tests and the benchmark.
    long long DrawnPixels() const { return drawnPixels_; }

private:
    void DrawWhole(const SquareView& view, const Marking* marking);
    void DrawStrip(const SquareView& view, const Marking* marking, int left, int top, int width, int height);

    std::optional<SquareView> last_;
    std::optional<Marking> lastMarking_;
    TBitmap picture_{MaxBandSide};
    long long drawnPixels_ = 0;
};

} // namespace varnik
