// Views drawn again fast when only their centre moved, as while a picture is
// dragged: the painter the window explores with.
#pragma once

#include <memory>
#include <optional>

#include "bitmap.h"
#include "scene.h"
#include "view.h"

namespace varnik {

// A rectangle of a picture's pixels; empty when width or height is 0.
struct PixelStrip {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What a move of a picture of width x height keeps and what it uncovers, where the
// new pixel (x, y) shows what the old (x + dx, y + dy) showed: the pixels still in
// sight move (keeps), and only the uncovered rows across the whole width, then
// the uncovered columns of the rows left, are drawn anew. When nothing stays in
// sight, rows is the whole picture. The window's painter and the page's follow
// this one rule.
struct Pan {
    bool keeps = false;
    PixelStrip rows;
    PixelStrip columns;
};
Pan PanOf(int width, int height, std::int64_t dx, std::int64_t dy);

// Keeps the last view's scene and picture. A view that differs from the last
// only in its centre, by less than its size, reuses the pixels that stay in
// sight, moved, and draws only the strips the move uncovers; anything else is
// drawn whole. Either way the picture is exactly Scene(view).Draw()'s.
class ScenePainter {
public:
    // The picture of view; valid until the next call. Throws as Scene does, and
    // then keeps what it showed before.
    const TBitmap& Draw(const View& view);

    // The scene of the last picture drawn, for the read-out; nothing before the first.
    std::shared_ptr<const Scene> CurrentScene() const { return scene_; }

    // How many pixels the last call drew itself (the rest were moved), for the
    // tests and the benchmark.
    long long DrawnPixels() const { return drawnPixels_; }

private:
    void DrawStrip(const Scene& scene, int left, int top, int width, int height);

    std::shared_ptr<const Scene> scene_;
    TBitmap picture_{MaxBandSide};
    long long drawnPixels_ = 0;
};

} // namespace varnik
