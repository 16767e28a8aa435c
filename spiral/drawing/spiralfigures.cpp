// The picture as figures instead of pixels, for vector output.
#include "spiralfigures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "archimedeanbands.h"
#include "archimedeanspiral.h"
#include "marking.h"
#include "pathpainter.h"
#include "squaregrid.h"
#include "squarespiral.h"

namespace varnik {

namespace {

// Hands on the path's points in runs of lines that can touch the picture;
// Finish ends the last. Never from a destructor: a sink may throw (out of
// memory, a full disk) and so must the path.
class PathRuns {
public:
    PathRuns(int width, int height, const FigureSinks& sinks) : width_(width), height_(height), run_(sinks) { }

    void Finish() { run_.Finish(); }

    void LineTo(TPoint to)
    {
        if (has_ && !(to == last_)) {
            const bool visible = std::max(last_.x, to.x) >= 0 && std::min(last_.x, to.x) < width_
                && std::max(last_.y, to.y) >= 0 && std::min(last_.y, to.y) < height_;
            if (visible) {
                if (run_.Empty()) {
                    run_.Add(last_);
                }
                run_.Add(to);
            } else {
                run_.Finish();
            }
        }
        last_ = to;
        has_ = true;
    }

private:
    int width_;
    int height_;
    PolylineRun run_;
    TPoint last_;
    bool has_ = false;
};

// The numbers' angles, asked in increasing order (a smaller number starts again):
// walked on from the last one asked, or from the nearest checkpoint of the
// picture's chains when it has them, so that nothing is kept per number. The
// steps are those of NumberAngles, so the angles are the same.
class AngleWalk {
public:
    explicit AngleWalk(const ArchimedeanChains* chains) : chains_(chains) { }

    double Angle(std::int64_t number)
    {
        if (number < number_) {
            number_ = 2;
            phi_ = FirstNumberAngle;
        }
        if (chains_ != nullptr && !chains_->NumberCheckpoints.empty()) {
            const std::size_t j = std::min(static_cast<std::size_t>((number - 2) / ArchimedeanChains::Interval),
                chains_->NumberCheckpoints.size() - 1);
            const std::int64_t start = 2 + static_cast<std::int64_t>(j) * ArchimedeanChains::Interval;
            if (start > number_) {
                number_ = start;
                phi_ = chains_->NumberCheckpoints[j];
            }
        }
        for (; number_ < number; ++number_) {
            phi_ = NextNumberAngle(phi_);
        }
        return phi_;
    }

private:
    const ArchimedeanChains* chains_;
    std::int64_t number_ = 2;
    double phi_ = FirstNumberAngle;
};

bool Touches(TPoint p, std::int32_t r, int width, int height)
{
    return p.x + r >= 0 && p.x - r < width && p.y + r >= 0 && p.y - r < height;
}

// The path of a view in runs, as ForEachFigure hands on the centre's: the square
// spiral's corners in the numbers' order, each leg clipped to the view's grid
// range (so its pixels fit in 32 bits however far out it lies), the legs that
// cross the picture joined where one ends at the next one's start. Only the
// rings that reach the range are walked.
void ForEachViewPathRun(const SquareView& view, const GridRange& range, const FigureSinks& sinks)
{
    const auto far = [](std::int64_t a, std::int64_t b) { return std::max(std::abs(a), std::abs(b)); };
    const auto near
        = [](std::int64_t a, std::int64_t b) { return a <= 0 && b >= 0 ? 0 : std::min(std::abs(a), std::abs(b)); };
    const std::int64_t firstRing = std::max(near(range.firstX, range.lastX), near(range.firstY, range.lastY));
    const std::int64_t lastRing = std::max(far(range.firstX, range.lastX), far(range.firstY, range.lastY));
    PolylineRun run(sinks);
    const auto flush = [&] { run.Finish(); };
    const auto leg = [&](GridPoint a, GridPoint b) {
        // Clipped to the range: a leg is horizontal or vertical.
        const GridPoint low{std::min(a.x, b.x), std::min(a.y, b.y)};
        const GridPoint high{std::max(a.x, b.x), std::max(a.y, b.y)};
        if (high.x < range.firstX || low.x > range.lastX || high.y < range.firstY || low.y > range.lastY) {
            flush();
            return;
        }
        const auto clip = [&](GridPoint g) {
            return GridPoint{std::clamp(g.x, range.firstX, range.lastX), std::clamp(g.y, range.firstY, range.lastY)};
        };
        const TPoint p = *ViewPlace(view, clip(a));
        const TPoint q = *ViewPlace(view, clip(b));
        const bool crosses = std::max(p.x, q.x) >= 0 && std::min(p.x, q.x) < view.Width && std::max(p.y, q.y) >= 0
            && std::min(p.y, q.y) < view.Height;
        if (!crosses || p == q) {
            flush();
            return;
        }
        if (run.Empty() || !(run.Back() == p)) {
            flush();
            run.Add(p);
        }
        run.Add(q);
        if (!(clip(b) == b)) { // the path leaves the range here
            flush();
        }
    };
    // The corners: 1 at the centre, then on ring r the numbers (2r-1)^2 + 1
    // (one step out of the ring inside), + 2r, + 4r and + 6r; the leg from the
    // last of them runs on to the first of ring r + 1.
    const auto square = [](std::int64_t r) { return static_cast<std::uint64_t>((2 * r - 1) * (2 * r - 1)); };
    const std::int64_t first = std::max<std::int64_t>(1, firstRing - 1);
    GridPoint corner = first == 1 ? SquareGridPoint(1)
                                  : SquareGridPoint(square(first - 1) + 6 * static_cast<std::uint64_t>(first - 1));
    for (std::int64_t r = first; r <= lastRing + 1; ++r) {
        const auto u = static_cast<std::uint64_t>(r);
        for (const std::uint64_t number : {square(r) + 1, square(r) + 2 * u, square(r) + 4 * u, square(r) + 6 * u}) {
            const GridPoint next = SquareGridPoint(number);
            leg(corner, next);
            corner = next;
        }
    }
    flush();
}

} // namespace

void ForEachFigure(const PictureState& state, Layout layout, PlanePath& path, int width, int height, const FigureSinks& sinks)
{
    if (layout != LayoutId::Square && layout != LayoutId::Archimedean) {
        ForEachPathFigure(state, path, width, height, sinks);
        return;
    }
    const bool archimedisch = layout == LayoutId::Archimedean;
    const PixelBox box{0, 0, width - 1, height - 1};
    std::int64_t last = width > 0 && height > 0 ? path.LastNumberNear(box) : path.FirstNumber() - 1;
    if (state.PrimeBits != nullptr) {
        last = std::min(last, state.PrimeBits->MaxNumber()); // a compact table ends where nothing more can be seen
    }
    AngleWalk angles(state.Chains);
    const auto place = [&](std::int64_t n) {
        return archimedisch ? AnglePixel(angles.Angle(n), state.Abstand, state.CenterX, state.CenterY)
                            : path.PixelOf(n);
    };
    const std::int32_t radius = archimedisch ? DotRadiusFor(state.Abstand) : state.Abstand;
    {
        PathRuns pathRuns(width, height, sinks);
        if (archimedisch) {
            // The curve's points from angle 0 in steps of 0.1 up to PhiMax, or until
            // every later line lies outside the picture.
            const double lastAngle = LastVisibleAngle(state.Abstand, FarthestFrom(box, state.CenterX, state.CenterY));
            double PhiMax = std::numeric_limits<double>::infinity();
            if (state.MaxNumber <= last) {
                PhiMax = NextNumberAngle(angles.Angle(state.MaxNumber));
            }
            for (double Phi = 0; Phi <= PhiMax && Phi <= lastAngle + 0.2; Phi = NextCurveAngle(Phi)) {
                pathRuns.LineTo(AnglePixel(Phi, state.Abstand, state.CenterX, state.CenterY));
            }
        } else {
            // The corners of the legs, round by round.
            const std::int64_t rounds = SquareSpiralRounds(state.Abstand, state.Laenge);
            const auto pixel = [&](std::int64_t gx, std::int64_t gy) {
                return TPoint{static_cast<std::int32_t>(state.CenterX + 2 * state.Abstand * gx),
                    static_cast<std::int32_t>(state.CenterY - 2 * state.Abstand * gy)};
            };
            pathRuns.LineTo(pixel(0, 0));
            for (std::int64_t r = 1; r <= rounds; ++r) {
                pathRuns.LineTo(pixel(-(r - 1), r));
                pathRuns.LineTo(pixel(r, r));
                pathRuns.LineTo(pixel(r, -r));
                pathRuns.LineTo(pixel(-r, -r));
            }
        }
        pathRuns.Finish();
    }
    // The discs of the primes, then the marks over them.
    for (std::int64_t n = std::max<std::int64_t>(path.FirstNumber(), 2); n <= last; ++n) {
        const TColor colour = DiscColour(state, n);
        if (colour != 0) {
            const TPoint p = place(n);
            if (Touches(p, radius, width, height)) {
                sinks.circle({p, radius, colour});
            }
        }
    }
    for (const std::int64_t n : MarkedOf(state)) {
        if (n > last) {
            break;
        }
        const TPoint p = place(n);
        const std::int32_t r = MarkRadius(radius, HasDisc(state, n));
        if (Touches(p, r, width, height)) {
            sinks.circle({p, r, clRed});
        }
    }
}

void ForEachViewFigure(const SquareView& view, const Marking* marking, const FigureSinks& sinks, const NumberSet* set)
{
    const GridRange whole = ViewGridRange(view, 0, view.Height);
    const std::int64_t A = view.Abstand;
    constexpr std::int64_t StripRows = 64;
    const auto inside = [&](TPoint p, std::int64_t reach) {
        return p.x + reach >= 0 && p.x - reach < view.Width && p.y + reach >= 0 && p.y - reach < view.Height;
    };
    std::optional<ViewMarking> marks;
    if (marking != nullptr) {
        marks.emplace(view, *marking);
    }
    ForEachViewPathRun(view, whole, sinks);
    // Pass 1: the blue discs; pass 2: the red marks.
    for (int pass = 1; pass < (marks ? 3 : 2); ++pass) {
        for (std::int64_t top = whole.lastY; top >= whole.firstY; top -= StripRows) {
            // The strip's rows, and the row below it, which the next strip covers.
            const std::int64_t bottom = std::max(whole.firstY, top - StripRows + 1);
            const ViewGrid grid = MakeViewGrid(view, {whole.firstX, whole.lastX, bottom - 1, top}, set);
            for (std::int64_t row = 0; row + 1 < grid.rows; ++row) {
                for (std::int64_t column = 0; column < grid.columns; ++column) {
                    const std::size_t cell = grid.Index(column, row);
                    const TPoint p = *ViewPlace(view, grid.Point(column, row));
                    if (inside(p, A)) {
                        const std::uint8_t discClass = grid.classes[cell];
                        if (pass == 1 && discClass != 0) {
                            sinks.circle({p, view.Abstand, PictureColours[discClass]});
                        } else if (pass == 2 && marks->Holds(grid.Point(column, row), grid.numbers[cell])) {
                            sinks.circle({p, MarkRadius(view.Abstand, discClass != 0), clRed});
                        }
                    }
                }
            }
        }
    }
}

} // namespace varnik
