// The straightforward drawing: the prime table and both spirals written step for
// step as the picture is defined, without any shortcut. The tests and varnik-bench
// hold the fast drawing in spiral/ against it, pixel for pixel and in time.
#pragma once

#include <cstdint>
#include <string_view>

#include "archimedeanspiral.h"
#include "bitmap.h"
#include "primetable.h"

namespace varnik::reference {

// Spacing and length as read at the start of the last redraw (the definition's
// unit-level variables Abstand and Laenge).
struct PlainValues {
    std::int32_t Abstand = 2;
    std::int32_t Laenge = 360;
};

// What one redraw makes and its drawings read, as the definition names it.
struct PlainRedrawState {
    std::int32_t Abstand = 0;
    std::int32_t Laenge = 0;
    std::int32_t MaxNumber = 0; // highest index of IsPrime
    TPrimeTable IsPrime;
    TBitmap Buffer;
    std::int32_t CenterX = 0; // Buffer.Width() div 2
    std::int32_t CenterY = 0;
};

void PlainFillPrimeTable(TPrimeTable& IsPrime, std::int32_t MaxNumber);
void PlainDrawSquareSpiral(PlainRedrawState& state);
void PlainDrawArchimedeanSpiral(PlainRedrawState& state);

// The angle of the next number, worked out in extended precision as the picture defines it.
double PlainNextNumberAngle(double Phi);

// The pixel of an angle, worked out in extended precision as the picture defines it.
TPoint PlainAnglePixel(double Phi, std::int32_t Abstand, std::int32_t CenterX, std::int32_t CenterY);

// The whole redraw step for step, with the plain table and drawings.
TBitmap PlainRedraw(PlainValues& values, std::string_view spacingText, std::string_view lengthText, bool archimedisch,
    int width, int height);

} // namespace varnik::reference
