// The straightforward drawing: the prime table and both spirals written step for
// step as the picture is defined, without any shortcut. The tests and varnik-bench
// hold the fast drawing in spiral/ against it, pixel for pixel and in time.
#pragma once

#include <cstdint>
#include <string_view>

#include "archimedeanspiral.h"
#include "bitmap.h"
#include "primetable.h"
#include "redrawstate.h"

namespace varnik::reference {

void PlainFillPrimeTable(TPrimeTable& IsPrime, std::int32_t MaxNumber);
void PlainDrawSquareSpiral(RedrawState& state);
void PlainDrawArchimedeanSpiral(RedrawState& state);

// The angle of the next number, worked out in extended precision as the picture defines it.
double PlainNextNumberAngle(double Phi);

// The pixel of an angle, worked out in extended precision as the picture defines it.
TPoint PlainAnglePixel(double Phi, std::int32_t Abstand, std::int32_t CenterX, std::int32_t CenterY);

// The whole redraw, as varnik::Redraw, with the plain table and drawings.
TBitmap PlainRedraw(SpiralValues& values, std::string_view spacingText, std::string_view lengthText, bool archimedisch,
    int width, int height);

} // namespace varnik::reference
