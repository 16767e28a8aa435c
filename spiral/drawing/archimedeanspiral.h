// The Archimedean spiral drawn: the numbers placed along radius = (Abstand / 2) * angle.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "archimedeanangles.h"
#include "picturestate.h"

namespace varnik {

// The pixel of an angle in band.Buffer: worked out about the picture's centre
// and then moved by band.Left and band.Top, since the rounding of a place
// depends on the centre and a part of a picture must not move it.
TPoint BufferPixel(const PictureState& state, const Band& band, double Phi);

// The angle of a marked number and whether it is prime.
struct MarkAngle {
    double angle;
    bool prime;
};

// The discs at the angles of the numbers that have one, over the curve, in blue
// or, when discColours is not empty, each in its colour; then the red marks
// over everything.
void DrawDiscsAndMarks(const PictureState& state, Band& band, const std::vector<double>& primeAngles,
    const std::vector<TColor>& discColours, const std::vector<MarkAngle>& markAngles);

// Draws the silver curve from the centre to the last 0.1 step not beyond PhiMax
// and a blue disc on every prime from 2 to MaxNumber, the discs over the curve.
void DrawArchimedeanSpiral(const PictureState& state, Band& band);

} // namespace varnik
