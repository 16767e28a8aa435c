// The picture as figures instead of pixels, for vector output: the silver path
// as polylines through the points the drawing joins, the discs and marks as circles.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "canvas.h"
#include "color.h"
#include "redrawstate.h"
#include "squareview.h"

namespace varnik {

struct Circle {
    TPoint centre; // the pixel the disc is centred on
    std::int32_t radius;
    TColor colour;
};

struct FigureSinks {
    // A run of the path whose every line can touch the picture; at least two points.
    std::function<void(const std::vector<TPoint>&)> polyline;
    // A disc that touches the picture, in drawing order: the blue ones, then the red marks.
    std::function<void(const Circle&)> circle;
};

// Hands the figures of the picture that state's values, table and marks draw
// at width x height to sinks, in the order the drawing draws them; nothing
// that lies wholly outside the picture.
void ForEachFigure(const RedrawState& state, bool archimedisch, int width, int height, const FigureSinks& sinks);

// The same for a view of the square spiral: the path in runs as above (one
// polyline for each run of legs that crosses the picture, far out as near the
// centre), then the blue discs, then the marking's red marks. The discs are
// worked through in strips of grid rows, so memory stays bounded at any size.
void ForEachViewFigure(const SquareView& view, const Marking* marking, const FigureSinks& sinks);

} // namespace varnik
