// The Archimedean spiral: the numbers placed along radius = (Abstand / 2) * angle.
#include "archimedeanspiral.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "redraw.h"

namespace varnik {

double NextNumberAngle(double Phi)
{
    return static_cast<double>(Phi + 0.3L / std::sqrt(static_cast<Extended>(Phi)));
}

double NextCurveAngle(double Phi) { return static_cast<double>(Phi + 0.1L); }

double CurveEndAngle(std::int32_t MaxNumber)
{
    double Phi = FirstNumberAngle;
    for (std::int64_t i = 2; i <= MaxNumber; ++i) {
        Phi = NextNumberAngle(Phi);
    }
    return Phi;
}

TPoint AnglePixel(double Phi, std::int32_t Abstand, std::int32_t CenterX, std::int32_t CenterY)
{
    const Extended angle = Phi;
    const Extended radius = static_cast<Extended>(Abstand) / 2 * angle;
    return {static_cast<std::int32_t>(std::nearbyint(std::cos(angle) * radius + CenterX)),
            static_cast<std::int32_t>(std::nearbyint(CenterY - std::sin(angle) * radius))};
}

std::int32_t DotRadiusFor(std::int32_t Abstand) { return std::min(Abstand, 8); }

void CheckArchimedeanSpiral(std::int32_t Abstand, std::int32_t Laenge, std::int32_t MaxNumber)
{
    // An upper bound of PhiMax without walking all the numbers: each step adds
    // at most 0.4522 to angle^1.5 once the angle exceeds 10, and the at most 103
    // steps below 10 add at most 32 more in all.
    const Extended phiMaxBound = std::pow(32.0L + 0.4522L * (MaxNumber - 1), 2.0L / 3.0L);
    const Extended reach = Abstand / 2.0L * phiMaxBound + DotRadiusFor(Abstand) + 2;
    if (reach > MaxReach) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " and length " + std::to_string(Laenge)
                                    + " reach up to " + std::to_string(static_cast<std::int64_t>(reach))
                                    + " pixels from the centre, beyond the limit of " + std::to_string(MaxReach));
    }
}

void DrawArchimedeanSpiral(RedrawState& state)
{
    TCanvas& canvas = state.Buffer.Canvas;
    const auto pixelOf = [&](double Phi) { return AnglePixel(Phi, state.Abstand, state.CenterX, state.CenterY); };

    const double PhiMax = CurveEndAngle(state.MaxNumber);

    // The silver curve; its first line goes to the centre itself and draws nothing.
    canvas.MoveTo(state.CenterX, state.CenterY);
    canvas.Pen.Style = psSolid;
    for (double Phi = 0; Phi <= PhiMax; Phi = NextCurveAngle(Phi)) {
        const TPoint p = pixelOf(Phi);
        canvas.LineTo(p.x, p.y);
    }

    // The marks on the numbers 2 to MaxNumber. 64-bit i: MaxNumber may be the
    // largest 32-bit value.
    canvas.Pen.Style = psClear;
    const std::int32_t DotRadius = DotRadiusFor(state.Abstand);
    double Phi = FirstNumberAngle;
    for (std::int64_t i = 2; i <= state.MaxNumber; ++i) {
        const TPoint p = pixelOf(Phi);
        if (state.IsPrime[i]) {
            canvas.Ellipse(p.x - DotRadius, p.y - DotRadius, p.x + DotRadius + 1, p.y + DotRadius + 1);
        }
        Phi = NextNumberAngle(Phi);
    }
}

} // namespace varnik
