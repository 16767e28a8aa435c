// The Archimedean spiral drawn: the numbers placed along radius = (Abstand / 2) * angle.
#include "archimedeanspiral.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "archimedeanbands.h"
#include "marking.h"

namespace varnik {

void DrawArchimedeanSpiral(const PictureState& state, Band& band)
{
    TCanvas& canvas = band.Buffer.Canvas;
    if (!band.Buffer.HasImage()) {
        return;
    }
    if (state.Chains != nullptr) {
        DrawArchimedeanBand(state, band);
        return;
    }
    const auto pixelOf = [&](double Phi) { return BufferPixel(state, band, Phi); };
    const double half = state.Abstand * 0.5; // pixels of radius per radian

    // Nothing farther from the centre than the farthest pixel can be seen. A disc
    // reaches DotRadius + 1 pixels beyond its number's place, less than one more
    // with the rounding. A curve line joins two points 0.1 radian apart, so it
    // stays at least cos 0.11 times the nearer one's radius from the centre, less
    // a pixel for the rounding of its ends and the line's own. Numbers and curve
    // points beyond are left out; their order keeps every later one beyond too.
    const std::int64_t firstRow = std::int64_t{band.Top} - state.CenterY; // the buffer's rows about the centre
    const std::int64_t lastRow = firstRow + band.Buffer.Height() - 1;
    const std::int64_t firstColumn = std::int64_t{band.Left} - state.CenterX; // and its columns
    const std::int64_t lastColumn = firstColumn + band.Buffer.Width() - 1;
    const double corner = std::hypot(static_cast<double>(std::max(std::llabs(firstColumn), std::llabs(lastColumn))),
        static_cast<double>(std::max(std::llabs(firstRow), std::llabs(lastRow))));
    const double cosChord = std::cos(0.11);
    const double lastAngle = LastVisibleAngle(state.Abstand, corner);

    // The silver curve, from the centre in steps of 0.1 radian up to PhiMax; its
    // first line goes to the centre itself and draws nothing. It is traced while
    // the numbers' angles are worked out below: a curve point that a number's
    // angle has passed lies before PhiMax, and drawing it fills the waits of that
    // chain, whose every step needs the one before.
    canvas.MoveTo(state.CenterX - band.Left, state.CenterY - band.Top);
    canvas.Pen.Style = psSolid;
    double curveAngle = 0;
    bool curveDone = false;
    const auto traceCurveUpTo = [&](double bound) {
        while (!curveDone && curveAngle <= bound) {
            const TPoint p = pixelOf(curveAngle);
            canvas.LineTo(p.x, p.y);
            curveDone = half * curveAngle * cosChord - 2 > corner; // every later line lies outside
            curveAngle = NextCurveAngle(curveAngle);
        }
    };

    // The angles of the numbers 2 to MaxNumber, keeping those of the primes. When
    // they run past lastAngle first, PhiMax lies beyond it too, and the curve stops
    // at its own limit before reaching PhiMax.
    std::vector<double> primeAngles;
    std::vector<TColor> discColours; // of another set than the primes, in the order of the angles
    const NumberClasses* const classes = state.Classes.get(); // read once: the loop below is the hot one
    std::vector<MarkAngle> markAngles;                        // of the marked numbers, met in the same walk
    const std::vector<std::int64_t>& marked = MarkedOf(state);
    auto nextMark = std::lower_bound(marked.begin(), marked.end(), 2);
    double Phi = FirstNumberAngle;
    double PhiMax = std::numeric_limits<double>::infinity();
    for (std::int64_t i = 2;; ++i) {
        if (i > state.MaxNumber) {
            PhiMax = Phi; // the angle number MaxNumber + 1 would have
            break;
        }
        if (Phi > lastAngle) {
            break;
        }
        const TColor colour = classes != nullptr ? classes->ColourOf(i) : 0;
        const bool prime = classes != nullptr ? colour != 0 : IsPrimeNumber(state, i);
        if (prime) {
            primeAngles.push_back(Phi);
            if (classes != nullptr) {
                discColours.push_back(colour);
            }
        }
        if (nextMark != marked.end() && *nextMark == i) {
            markAngles.push_back({Phi, prime});
            ++nextMark;
        }
        traceCurveUpTo(Phi);
        Phi = NextNumberAngle(Phi);
    }
    traceCurveUpTo(PhiMax);
    DrawDiscsAndMarks(state, band, primeAngles, discColours, markAngles);
}

TPoint BufferPixel(const PictureState& state, const Band& band, double Phi)
{
    TPoint p = AnglePixel(Phi, state.Abstand, state.CenterX, state.CenterY);
    p.x -= band.Left;
    p.y -= band.Top;
    return p;
}

void DrawDiscsAndMarks(const PictureState& state, Band& band, const std::vector<double>& primeAngles,
    const std::vector<TColor>& discColours, const std::vector<MarkAngle>& markAngles)
{
    TCanvas& canvas = band.Buffer.Canvas;
    const std::int32_t DotRadius = DotRadiusFor(state.Abstand);
    canvas.Pen.Style = psClear;
    for (std::size_t i = 0; i < primeAngles.size(); ++i) {
        const TPoint p = BufferPixel(state, band, primeAngles[i]);
        if (!discColours.empty()) {
            canvas.Brush.Color = discColours[i];
        }
        canvas.Ellipse(p.x - DotRadius, p.y - DotRadius, p.x + DotRadius + 1, p.y + DotRadius + 1);
    }
    canvas.Brush.Color = clRed;
    for (const MarkAngle& mark : markAngles) {
        DrawMark(canvas, BufferPixel(state, band, mark.angle), DotRadius, mark.prime);
    }
}

} // namespace varnik
