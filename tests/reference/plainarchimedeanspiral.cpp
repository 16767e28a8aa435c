// The straightforward Archimedean spiral: every angle in extended precision, the
// whole curve up to PhiMax and every number up to MaxNumber, visible or not.
#include <algorithm>
#include <cmath>

#include "archimedeanspiral.h"
#include "plaindrawing.h"

namespace varnik::reference {

double PlainNextNumberAngle(double Phi)
{
    return static_cast<double>(Phi + 0.3L / std::sqrt(static_cast<Extended>(Phi)));
}

TPoint PlainAnglePixel(double Phi, std::int32_t Abstand, std::int32_t CenterX, std::int32_t CenterY)
{
    const Extended angle = Phi;
    const Extended radius = static_cast<Extended>(Abstand) / 2 * angle;
    return {static_cast<std::int32_t>(std::nearbyint(std::cos(angle) * radius + CenterX)),
        static_cast<std::int32_t>(std::nearbyint(CenterY - std::sin(angle) * radius))};
}

void PlainDrawArchimedeanSpiral(RedrawState& state)
{
    TCanvas& canvas = state.Buffer.Canvas;

    double PhiMax = 0.3;
    for (std::int64_t i = 2; i <= state.MaxNumber; ++i) {
        PhiMax = PlainNextNumberAngle(PhiMax);
    }

    canvas.MoveTo(state.CenterX, state.CenterY);
    canvas.Pen.Style = psSolid;
    for (double Phi = 0; Phi <= PhiMax; Phi = static_cast<double>(Phi + 0.1L)) {
        const TPoint p = PlainAnglePixel(Phi, state.Abstand, state.CenterX, state.CenterY);
        canvas.LineTo(p.x, p.y);
    }

    canvas.Pen.Style = psClear;
    const std::int32_t DotRadius = std::min(state.Abstand, 8);
    double Phi = 0.3;
    for (std::int64_t i = 2; i <= state.MaxNumber; ++i) {
        // The pixel of a number that is not prime is never used: skipping it keeps
        // the picture and halves the time the tests spend here.
        if (state.IsPrime[i]) {
            const TPoint p = PlainAnglePixel(Phi, state.Abstand, state.CenterX, state.CenterY);
            canvas.Ellipse(p.x - DotRadius, p.y - DotRadius, p.x + DotRadius + 1, p.y + DotRadius + 1);
        }
        Phi = PlainNextNumberAngle(Phi);
    }
}

} // namespace varnik::reference
