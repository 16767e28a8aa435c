// The one painter of the layouts that have no drawing of their own.
#include "pathpainter.h"

#include <algorithm>

#include "marking.h"

namespace varnik {

namespace {

bool Touches(TPoint p, std::int64_t r, const PixelBox& box)
{
    return p.x + r >= box.left && p.x - r <= box.right && p.y + r >= box.top && p.y - r <= box.bottom;
}

// The marks' radius: the disc's for a number with a disc, half that (at least 1) otherwise.
std::int32_t MarkRadius(std::int32_t radius, bool disc) { return disc ? radius : std::max(1, radius / 2); }

} // namespace

void PaintPlanePath(RedrawState& state, PlanePath& path)
{
    if (!state.Buffer.HasImage()) {
        return;
    }
    TCanvas& canvas = state.Buffer.Canvas;
    const std::int64_t top = state.Top;
    const PixelBox band{0, top, state.Buffer.Width() - 1, top + state.Buffer.Height() - 1};
    const std::int32_t R = path.DiscRadius();
    const auto inBand = [&](TPoint p) { return TPoint{p.x, static_cast<std::int32_t>(p.y - top)}; };

    if (path.HasPath()) {
        // Every step that can cross the band starts within its reach of the band.
        canvas.Pen.Color = clSilver;
        canvas.Pen.Style = psSolid;
        std::vector<TPoint> points;
        path.ForEachNumberNear(band, path.PathReach(), [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t n = first; n <= last && n < path.LastNumber(); ++n) {
                const TPoint from = inBand(path.PixelOf(n));
                points.clear();
                path.PathStep(n, points);
                canvas.MoveTo(from.x, from.y);
                for (const TPoint& p : points) {
                    const TPoint q = inBand(p);
                    canvas.LineTo(q.x, q.y);
                }
            }
        });
    }

    canvas.Pen.Style = psClear;
    path.ForEachNumberNear(band, R + 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t n = std::max(first, path.FirstNumber()); n <= last; ++n) {
            const TColor colour = DiscColour(state, n);
            if (colour == 0) {
                continue;
            }
            const TPoint p = path.PixelOf(n);
            if (Touches(p, R, band)) {
                const TPoint q = inBand(p);
                canvas.Brush.Color = colour;
                canvas.Ellipse(q.x - R, q.y - R, q.x + R + 1, q.y + R + 1);
            }
        }
    });

    canvas.Brush.Color = clRed;
    for (const std::int64_t n : MarkedOf(state)) {
        if (n < path.FirstNumber() || n > path.LastNumber()) {
            continue;
        }
        const TPoint p = path.PixelOf(n);
        if (Touches(p, R, band)) {
            DrawMark(canvas, inBand(p), R, HasDisc(state, n));
        }
    }
}

void ForEachPathFigure(const RedrawState& state, PlanePath& path, int width, int height, const FigureSinks& sinks)
{
    const PixelBox picture{0, 0, width - 1, height - 1};
    const std::int32_t R = path.DiscRadius();
    if (path.HasPath()) {
        // Runs of lines that touch the picture, as the painter draws them.
        std::vector<TPoint> run;
        std::vector<TPoint> points;
        const auto flush = [&] {
            if (run.size() >= 2) {
                sinks.polyline(run);
            }
            run.clear();
        };
        path.ForEachNumberNear(picture, path.PathReach(), [&](std::int64_t first, std::int64_t last) {
            flush(); // a gap in the numbers is a gap in the path
            for (std::int64_t n = first; n <= last && n < path.LastNumber(); ++n) {
                TPoint from = path.PixelOf(n);
                points.clear();
                path.PathStep(n, points);
                for (const TPoint& to : points) {
                    const bool visible = std::max(from.x, to.x) >= 0 && std::min(from.x, to.x) < width
                        && std::max(from.y, to.y) >= 0 && std::min(from.y, to.y) < height;
                    if (to == from) {
                        continue;
                    }
                    if (visible) {
                        if (run.empty()) {
                            run.push_back(from);
                        }
                        run.push_back(to);
                    } else {
                        flush();
                    }
                    from = to;
                }
            }
        });
        flush();
    }
    path.ForEachNumberNear(picture, R + 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t n = std::max(first, path.FirstNumber()); n <= last; ++n) {
            const TColor colour = DiscColour(state, n);
            if (colour != 0) {
                const TPoint p = path.PixelOf(n);
                if (Touches(p, R, picture)) {
                    sinks.circle({p, R, colour});
                }
            }
        }
    });
    for (const std::int64_t n : MarkedOf(state)) {
        if (n < path.FirstNumber() || n > path.LastNumber()) {
            continue;
        }
        const TPoint p = path.PixelOf(n);
        const std::int32_t r = MarkRadius(R, HasDisc(state, n));
        if (Touches(p, r, picture)) {
            sinks.circle({p, r, clRed});
        }
    }
}

} // namespace varnik
