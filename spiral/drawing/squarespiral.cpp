// The square spiral: the numbers wound clockwise on a square grid around 1.
#include "squarespiral.h"

#include <algorithm>

#include "intdiv.h"
#include "marking.h"
#include "squarelayout.h"

namespace varnik {

namespace {

// The steps s of a leg whose discs can touch the bitmap: the pixel coordinate
// start + s * step must lie within radius of [0, size - 1].
struct StepRange {
    std::int64_t first;
    std::int64_t last;
};

StepRange VisibleSteps(std::int64_t start, std::int64_t step, std::int64_t radius, std::int64_t size)
{
    const std::int64_t low = -radius - start;
    const std::int64_t high = size - 1 + radius - start;
    if (step > 0) {
        return {CeilDiv(low, step), FloorDiv(high, step)};
    }
    return {CeilDiv(-high, -step), FloorDiv(-low, -step)};
}

// The silver line. Round r (1 to rounds) has four legs, in pixels from the centre
// (right and down positive, A = Abstand), each from its start pixel up to but
// not including its end pixel, where the next leg starts:
//   up    at x = -2(r-1)A, y from 2(r-1)A to -2rA;
//   right at y = -2rA,     x from -2(r-1)A to 2rA;
//   down  at x = 2rA,      y from -2rA to 2rA;
//   left  at y = 2rA,      x from 2rA to -2rA.
// All of it is one colour, so the order of the pixels does not matter: the
// horizontal legs are filled as spans, the vertical ones row by row, which
// keeps a large bitmap in the cache where leg after leg down its columns would not.
void DrawSquareLine(const PictureState& state, Band& band, std::int64_t rounds)
{
    TCanvas& canvas = band.Buffer.Canvas;
    const std::int64_t A = state.Abstand;
    const std::int64_t cx = state.CenterX - band.Left;
    const std::int64_t cy = state.CenterY - band.Top; // in the buffer's rows and columns; all integer, so a part is exact
    const std::int64_t width = band.Buffer.Width();
    const std::int64_t height = band.Buffer.Height();
    const std::int64_t twoA = 2 * A;
    canvas.Pen.Style = psSolid;

    // Horizontal legs of the rounds whose rows lie on the bitmap: |2rA| within the rows.
    const std::int64_t lastRowRound = std::min(rounds, FloorDiv(std::max(cy, height - 1 - cy), twoA));
    for (std::int64_t r = 1; r <= lastRowRound; ++r) {
        const auto near = static_cast<int>(2 * (r - 1) * A);
        const auto far = static_cast<int>(2 * r * A);
        canvas.MoveTo(static_cast<int>(cx) - near, static_cast<int>(cy) - far); // right
        canvas.LineTo(static_cast<int>(cx) + far, static_cast<int>(cy) - far);
        canvas.MoveTo(static_cast<int>(cx) + far, static_cast<int>(cy) + far); // left
        canvas.LineTo(static_cast<int>(cx) - far, static_cast<int>(cy) + far);
    }

    // Vertical legs, row by row. Row offset t lies on the up leg of round r when
    // -2rA < t <= 2(r-1)A, on the down leg when -2rA <= t < 2rA; every larger round
    // covers it too. The columns bound r from above.
    const std::int64_t lastUpRound = std::min(rounds, FloorDiv(cx, twoA) + 1);
    const std::int64_t lastDownRound = std::min(rounds, FloorDiv(width - 1 - cx, twoA));
    for (std::int64_t row = 0; row < height; ++row) {
        const std::int64_t t = row - cy;
        TColor* const pixels = band.Buffer.ScanLine(static_cast<int>(row));
        // A part right or left of the centre: the legs that lie within its columns only.
        const std::int64_t firstUp
            = std::max({std::int64_t{1}, FloorDiv(-t, twoA) + 1, CeilDiv(t, twoA) + 1, CeilDiv(cx - width + 1, twoA) + 1});
        for (std::int64_t r = firstUp; r <= lastUpRound; ++r) {
            pixels[cx - 2 * (r - 1) * A] = canvas.Pen.Color;
        }
        const std::int64_t firstDown
            = std::max({std::int64_t{1}, CeilDiv(-t, twoA), FloorDiv(t, twoA) + 1, CeilDiv(-cx, twoA)});
        for (std::int64_t r = firstDown; r <= lastDownRound; ++r) {
            pixels[cx + 2 * r * A] = canvas.Pen.Color;
        }
    }
}

// Sets the brush to the colour of number's disc in another set than the primes;
// false for a number without one. Kept out of the loop of the primes.
[[gnu::noinline]] bool BrushOfClass(TCanvas& canvas, const NumberClasses& classes, std::int64_t number)
{
    canvas.Brush.Color = classes.ColourOf(number);
    return canvas.Brush.Color != 0;
}

// The red marks over the finished picture, each at its number's grid point.
void DrawSquareMarks(const PictureState& state, Band& band)
{
    TCanvas& canvas = band.Buffer.Canvas;
    canvas.Brush.Color = clRed;
    const std::int64_t A = state.Abstand;
    for (const std::int64_t n : MarkedOf(state)) {
        const GridPoint g = SquareGridPoint(n);
        const std::int64_t x = state.CenterX - band.Left + 2 * A * g.x;
        const std::int64_t y = state.CenterY - band.Top - 2 * A * g.y;
        if (x + A >= 0 && x - A < band.Buffer.Width() && y + A >= 0 && y - A < band.Buffer.Height()) {
            DrawMark(
                canvas, {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, state.Abstand, HasDisc(state, n));
        }
    }
}

} // namespace

void DrawSquareSpiral(const PictureState& state, Band& band)
{
    if (!band.Buffer.HasImage()) {
        return;
    }
    TCanvas& canvas = band.Buffer.Canvas;
    const std::int32_t Abstand = state.Abstand;
    DrawSquareLine(state, band, SquareSpiralRounds(Abstand, state.Laenge));

    // The marks, along the same legs, one number per grid step: 1 at the centre
    // (never prime), then legs of k numbers, k = 1, 1, 2, 2, 3, 3, ... Only the
    // steps whose disc can touch the bitmap are visited; the others are counted.
    canvas.Pen.Style = psClear;
    const std::int64_t width = band.Buffer.Width();
    const std::int64_t height = band.Buffer.Height();
    std::int64_t gx = 0; // grid offset of the last number placed, y upward
    std::int64_t gy = 0;
    std::int64_t Number = 1; // the last number placed
    const NumberClasses* const classes = state.Classes.get(); // read once, not at every step
    const auto PlotNext = [&](std::int64_t number, std::int64_t cx, std::int64_t cy) {
        if (classes != nullptr) [[unlikely]] {
            if (!BrushOfClass(canvas, *classes, number)) {
                return;
            }
        } else if (!IsPrimeNumber(state, number)) {
            return;
        }
        canvas.Ellipse(static_cast<int>(cx - Abstand), static_cast<int>(cy - Abstand),
            static_cast<int>(cx + Abstand + 1), static_cast<int>(cy + Abstand + 1));
    };
    const auto PlotLeg = [&](std::int64_t count, std::int64_t dx, std::int64_t dy) {
        // Step s (1 to count) lies at the pixel (CenterX + 2 (gx + s dx), CenterY - 2 (gy + s dy)).
        const std::int64_t px = state.CenterX - band.Left + 2 * gx;
        const std::int64_t py = state.CenterY - band.Top - 2 * gy;
        // A leg runs along one axis; on the other its discs must reach the bitmap at all.
        const bool horizontal = dx != 0;
        const std::int64_t across = horizontal ? py : px;
        const std::int64_t acrossSize = horizontal ? height : width;
        if (across + Abstand >= 0 && across - Abstand <= acrossSize - 1) {
            const StepRange along
                = horizontal ? VisibleSteps(px, 2 * dx, Abstand, width) : VisibleSteps(py, -2 * dy, Abstand, height);
            const std::int64_t last = std::min(count, along.last);
            for (std::int64_t s = std::max<std::int64_t>(1, along.first); s <= last; ++s) {
                PlotNext(Number + s, px + 2 * s * dx, py - 2 * s * dy);
            }
        }
        gx += count * dx;
        gy += count * dy;
        Number += count;
    };
    const std::int32_t q = state.Laenge / Abstand;
    std::int64_t k = 1;
    do {
        PlotLeg(k, 0, Abstand); // up
        PlotLeg(k, Abstand, 0); // right
        ++k;
        PlotLeg(k, 0, -Abstand); // down
        PlotLeg(k, -Abstand, 0); // left
        ++k;
    } while (!(k > q));
    DrawSquareMarks(state, band);
}

} // namespace varnik
