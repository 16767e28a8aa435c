// The one painter of the layouts that have no drawing of their own.
#include "pathpainter.h"

#include <algorithm>

#include "archimedeanspiral.h"
#include "marking.h"
#include "squarespiral.h"

namespace varnik {

namespace {

bool Touches(TPoint p, std::int64_t r, const PixelBox& box)
{
    return p.x + r >= box.left && p.x - r <= box.right && p.y + r >= box.top && p.y - r <= box.bottom;
}

// How far from the box the walks look for numbers: far enough for every step
// of the path that can touch it, and for every disc.
std::int64_t WalkMargin(PlanePath& path)
{
    const std::int64_t discReach = std::int64_t{path.DiscRadius()} + 1;
    return path.HasPath() ? std::max<std::int64_t>(path.PathReach(), discReach) : discReach;
}

// The discs a walk over box hands on: of the numbers that have one, touching box.
class DiscsIn {
public:
    DiscsIn(const PictureState& state, PlanePath& path, const PixelBox& box)
        : state_(state),
          box_(box),
          R_(path.DiscRadius()),
          firstDisc_(path.FirstNumber()),
          // No disc of a later number touches the box, and the table of a picture's
          // numbers may end there: the path's walk reaches a little farther.
          lastDisc_(path.LastNumberNear(box))
    {
    }

    bool MayHave(std::int64_t n) const { return n >= firstDisc_ && n <= lastDisc_; }
    // The colour of number n's disc at p, 0 for none or none that touches box;
    // n must be MayHave's.
    TColor Colour(std::int64_t n, TPoint p) const
    {
        const TColor colour = DiscColour(state_, n);
        return colour != 0 && Touches(p, R_, box_) ? colour : 0;
    }

private:
    const PictureState& state_;
    PixelBox box_;
    std::int32_t R_;
    std::int64_t firstDisc_;
    std::int64_t lastDisc_;
};

// The path's steps that can touch box, each from its number's place through
// the points between to the next number's, in the layout's order, and every
// number walked with its place (visit). A step that touches box starts and
// ends within PathReach of it, so both of its numbers are among those handed on.
template <typename Step, typename Visit> void WalkPath(PlanePath& path, const PixelBox& box, Step step, Visit visit)
{
    if (!path.HasPath()) {
        return;
    }
    std::int64_t previous = -1;
    TPoint previousPlace;
    std::vector<TPoint> between;
    path.ForEachPlaceNear(box, WalkMargin(path), [&](std::int64_t n, TPoint p) {
        if (n == previous + 1) {
            between.clear();
            path.PathBetween(previous, between);
            step(previousPlace, between, p, true);
        } else {
            step(p, between, p, false); // the path is broken off here
        }
        previous = n;
        previousPlace = p;
        visit(n, p);
    });
}

// The discs that touch box in the layout's order (the numbers in increasing
// order, as the path's walk visits them), in a walk over the numbers of their
// own, in which only the numbers with a disc need their places: for a layout
// without a path, and after the path's walk where the discs cannot wait for it
// (the figures of a picture of any size, which stream out in bounded memory).
template <typename Disc> void WalkDiscs(const PictureState& state, PlanePath& path, const PixelBox& box, Disc disc)
{
    const DiscsIn discs(state, path, box);
    path.ForEachNumberNear(box, WalkMargin(path), [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t n = first; n <= last; ++n) {
            if (discs.MayHave(n) && DiscColour(state, n) != 0) {
                const TPoint p = path.PixelOf(n);
                if (const TColor colour = discs.Colour(n, p)) {
                    disc(p, colour);
                }
            }
        }
    });
}

} // namespace

void PaintPlanePath(const PictureState& state, Band& band, PlanePath& path)
{
    if (!band.Buffer.HasImage()) {
        return;
    }
    TCanvas& canvas = band.Buffer.Canvas;
    const std::int64_t top = band.Top;
    const std::int64_t left = band.Left;
    const PixelBox box{left, top, left + band.Buffer.Width() - 1, top + band.Buffer.Height() - 1};
    const std::int32_t R = path.DiscRadius();
    const auto x = [&](TPoint p) { return static_cast<int>(p.x - left); };
    const auto y = [&](TPoint p) { return static_cast<int>(p.y - top); };

    // The discs go over the whole path. A band's are few enough to keep while its
    // path is drawn, which spares a second walk over its numbers.
    struct PendingDisc {
        TPoint place;
        TColor colour;
    };
    std::vector<PendingDisc> discs;
    const DiscsIn discsIn(state, path, box);
    canvas.Pen.Color = clSilver;
    canvas.Pen.Style = psSolid;
    WalkPath(
        path, box,
        [&](TPoint from, const std::vector<TPoint>& between, TPoint to, bool joined) {
            if (!joined) {
                return;
            }
            canvas.MoveTo(x(from), y(from));
            for (const TPoint& p : between) {
                canvas.LineTo(x(p), y(p));
            }
            canvas.LineTo(x(to), y(to));
        },
        [&](std::int64_t n, TPoint p) {
            if (discsIn.MayHave(n)) {
                if (const TColor colour = discsIn.Colour(n, p)) {
                    discs.push_back({p, colour});
                }
            }
        });

    const auto draw = [&](TPoint p, TColor colour) {
        canvas.Brush.Color = colour;
        canvas.Ellipse(x(p) - R, y(p) - R, x(p) + R + 1, y(p) + R + 1);
    };
    canvas.Pen.Style = psClear;
    if (path.HasPath()) {
        for (const PendingDisc& d : discs) {
            draw(d.place, d.colour);
        }
    } else {
        WalkDiscs(state, path, box, draw);
    }

    canvas.Brush.Color = clRed;
    for (const std::int64_t n : MarkedOf(state)) {
        if (n < path.FirstNumber() || n > path.LastNumber()) {
            continue;
        }
        const TPoint p = path.PixelOf(n);
        if (Touches(p, R, box)) {
            DrawMark(canvas, {x(p), y(p)}, R, HasDisc(state, n));
        }
    }
}

void DrawSpiral(const PictureState& state, Band& band, Layout layout, PlanePath& path)
{
    band.Buffer.Canvas.Pen.Color = clSilver;
    band.Buffer.Canvas.Brush.Color = clBlue;
    switch (layout.Id()) {
    case LayoutId::Square:
        DrawSquareSpiral(state, band);
        break;
    case LayoutId::Archimedean:
        DrawArchimedeanSpiral(state, band);
        break;
    default:
        PaintPlanePath(state, band, path);
        break;
    }
}

void ForEachPathFigure(const PictureState& state, PlanePath& path, int width, int height, const FigureSinks& sinks)
{
    const PixelBox picture{0, 0, width - 1, height - 1};
    const std::int32_t R = path.DiscRadius();
    // Runs of lines that touch the picture, as the painter draws them.
    PolylineRun run(sinks);
    const auto flush = [&] { run.Finish(); };
    const auto nothing = [](std::int64_t, TPoint) {};
    WalkPath(
        path, picture,
        [&](TPoint from, const std::vector<TPoint>& between, TPoint to, bool joined) {
            if (!joined) {
                flush(); // a gap in the numbers is a gap in the path
                return;
            }
            const auto line = [&](TPoint a, TPoint b) {
                if (a == b) {
                    return;
                }
                const bool visible = std::max(a.x, b.x) >= 0 && std::min(a.x, b.x) < width && std::max(a.y, b.y) >= 0
                    && std::min(a.y, b.y) < height;
                if (!visible) {
                    flush();
                    return;
                }
                if (run.Empty()) {
                    run.Add(a);
                }
                run.Add(b);
            };
            TPoint at = from;
            for (const TPoint& p : between) {
                line(at, p);
                at = p;
            }
            line(at, to);
        },
        nothing);
    flush();
    WalkDiscs(state, path, picture, [&](TPoint p, TColor colour) { sinks.circle({p, R, colour}); });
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
