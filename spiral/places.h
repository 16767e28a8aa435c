// Where a number lies in a picture, and which number lies at a pixel.
#pragma once

#include <cstdint>
#include <optional>

#include "archimedeanspiral.h"
#include "numberangles.h"

namespace varnik {

// What decides where the numbers of a picture lie: the values, the spiral and the
// picture's size in pixels.
struct SpiralPicture {
    std::int32_t Abstand = 2;
    std::int32_t Laenge = 360;
    bool archimedisch = false;
    int Width = 0;
    int Height = 0;
    std::int32_t MaxNumber = 0;
    std::int32_t CenterX = 0;
    std::int32_t CenterY = 0;
    std::int64_t FirstNumber = 1; // the first and last number the picture places
    std::int64_t LastNumber = 1;
};

// The picture a redraw of these values and size draws. Throws std::invalid_argument
// for values the redraw refuses, as the redraw does.
SpiralPicture DescribePicture(std::int32_t Abstand, std::int32_t Laenge, bool archimedisch, int width, int height);

// The distance from the picture's centre to its farthest pixel.
double FarthestPixel(const SpiralPicture& picture);

// No number above this has a disc that touches the picture: for the square
// spiral the last number of the rings that reach it, for the Archimedean one a
// bound from the farthest visible angle. At most LastNumber.
std::int64_t LastVisibleNumber(const SpiralPicture& picture);

// The pixel at the centre of number's disc, exactly where the drawing puts it;
// nothing for a number the picture does not place. It may lie outside the picture.
// Only the Archimedean spiral reads angles.
std::optional<TPoint> PlaceOf(const SpiralPicture& picture, NumberAngles& angles, std::int64_t number);

// Works out the angles of every number that a pixel of the picture can find,
// so that NumberAt and PlaceOf of those never extend the table. Nothing for the
// square spiral.
void PrepareAngles(const SpiralPicture& picture, NumberAngles& angles);

struct NumberAtPixel {
    std::int64_t Number;       // the smallest number at Place
    std::int64_t SharingPlace; // how many numbers lie at Place, at least 1
    TPoint Place;
};

// The number whose place is nearest to the pixel (x, y), when one is within reach:
// for the square spiral a grid point within half a grid step (Abstand pixels) on
// each axis, for the Archimedean spiral a place whose disc, of the drawing's radius
// but at least 2 pixels, covers the pixel. Of equally near places, the one holding
// the smaller number. Nothing beyond the last number the picture places.
std::optional<NumberAtPixel> NumberAt(const SpiralPicture& picture, NumberAngles& angles, int x, int y);

} // namespace varnik
