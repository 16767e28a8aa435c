// Where a number lies in a picture, and which number lies at a pixel.
#include "places.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "archimedeanlayout.h"
#include "hexlayout.h"
#include "planepaths.h"
#include "spirallimits.h"

namespace varnik {

void CheckLayout(std::int32_t Abstand, std::int32_t Laenge, std::int32_t MaxNumber, Layout layout)
{
    InfoOf(layout).check(Abstand, Laenge, MaxNumber);
}

SpiralPicture DescribePicture(std::int32_t Abstand, std::int32_t Laenge, Layout layout, int width, int height)
{
    SpiralPicture picture;
    picture.Abstand = Abstand;
    picture.Laenge = Laenge;
    picture.layout = layout;
    picture.archimedisch = layout == LayoutId::Archimedean;
    picture.Width = width;
    picture.Height = height;
    picture.MaxNumber = InfoOf(layout).maxNumber(Abstand, Laenge);
    picture.CenterX = width / 2;
    picture.CenterY = height / 2;
    CheckLayout(Abstand, Laenge, picture.MaxNumber, layout);
    NumberAngles none; // the first and last number need no angles
    const std::unique_ptr<PlanePath> path = PathOf(picture, none);
    picture.FirstNumber = path->FirstNumber();
    picture.LastNumber = path->LastNumber();
    return picture;
}

std::unique_ptr<PlanePath> PathOf(const SpiralPicture& picture, NumberAngles& angles)
{
    return MakePlanePath(picture.layout,
        {picture.Abstand, picture.Laenge, false, picture.MaxNumber, picture.CenterX, picture.CenterY}, angles);
}

double FarthestPixel(const SpiralPicture& picture)
{
    return std::hypot(std::max(picture.CenterX, picture.Width - 1 - picture.CenterX),
        std::max(picture.CenterY, picture.Height - 1 - picture.CenterY));
}

std::int64_t LastVisibleNumber(const SpiralPicture& picture)
{
    NumberAngles none; // the bound needs no angles
    return PathOf(picture, none)->LastNumberNear({0, 0, picture.Width - 1, picture.Height - 1});
}

void PrepareAngles(const SpiralPicture& picture, NumberAngles& angles)
{
    if (picture.layout == LayoutId::Archimedean) {
        ArchimedeanPath(picture.Abstand, picture.CenterX, picture.CenterY, picture.MaxNumber, angles)
            .PrepareAngles(FarthestPixel(picture));
    }
}

std::optional<TPoint> PlaceOf(const SpiralPicture& picture, NumberAngles& angles, std::int64_t number)
{
    if (number < picture.FirstNumber || number > picture.LastNumber) {
        return std::nullopt;
    }
    return PathOf(picture, angles)->PixelOf(number);
}

std::optional<NumberAtPixel> NumberAt(const SpiralPicture& picture, NumberAngles& angles, int x, int y)
{
    return PathOf(picture, angles)->NumberAt(x, y);
}

} // namespace varnik
