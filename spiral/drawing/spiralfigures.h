// The picture as figures instead of pixels, for vector output: the silver path
// as polylines through the points the drawing joins, the discs and marks as circles.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "layout.h"
#include "picturestate.h"
#include "squareview.h"
#include "svgdocument.h"

namespace varnik {

// Hands the figures of the picture that state's values, table and marks draw
// at width x height on layout (path its geometry in the picture), the spiral's
// centre at the picture's pixel (state.CenterX, state.CenterY), to sinks, in the
// order the drawing draws them; nothing that lies wholly outside the picture.
void ForEachFigure(
    const PictureState& state, Layout layout, PlanePath& path, int width, int height, const FigureSinks& sinks);

// The same for a view of the square spiral: the path in runs as above (one
// polyline for each run of legs that crosses the picture, far out as near the
// centre), then the blue discs, then the marking's red marks. The discs are
// worked through in strips of grid rows, so memory stays bounded at any size.
void ForEachViewFigure(
    const SquareView& view, const Marking* marking, const FigureSinks& sinks, const NumberSet* set = nullptr);

} // namespace varnik
