// The one painter of the layouts that have no drawing of their own: any layout
// drawn from its geometry, as pixels or as figures.
#pragma once

#include "layout.h"
#include "picturestate.h"
#include "svgdocument.h"

namespace varnik {

// Draws into band.Buffer (rows band.Top and columns band.Left on of the picture) the silver path
// through the numbers in order, then the disc of every number of the picture
// that has one (DiscColour), then the red marks of state.Marked: exactly what a
// whole picture holds in those rows, since every place is worked out about the
// picture's centre and each line and disc is drawn whole in every band it touches.
void PaintPlanePath(const PictureState& state, Band& band, PlanePath& path);

// DrawSpiral of the redraw: sets the pen to silver and the brush to blue, then
// draws the layout, whose geometry in the picture path is, into band.Buffer: the
// square and Archimedean spirals by their own drawings, every other layout by
// PaintPlanePath.
void DrawSpiral(const PictureState& state, Band& band, Layout layout, PlanePath& path);

// The same as figures for vector output, in the same order: the path as
// polylines, the discs and the marks as circles; nothing wholly outside the
// picture of width x height.
void ForEachPathFigure(const PictureState& state, PlanePath& path, int width, int height, const FigureSinks& sinks);

} // namespace varnik
