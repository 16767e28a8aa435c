// Where a number lies in a picture, and which number lies at a pixel.
#include "places.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "intdiv.h"
#include "spirallimits.h"
#include "squaregrid.h"
#include "squarespiral.h"

namespace varnik {

SpiralPicture DescribePicture(std::int32_t Abstand, std::int32_t Laenge, bool archimedisch, int width, int height)
{
    SpiralPicture picture;
    picture.Abstand = Abstand;
    picture.Laenge = Laenge;
    picture.archimedisch = archimedisch;
    picture.Width = width;
    picture.Height = height;
    picture.MaxNumber = CalcMaxNumber(Abstand, Laenge);
    picture.CenterX = width / 2;
    picture.CenterY = height / 2;
    if (archimedisch) {
        CheckArchimedeanSpiral(Abstand, Laenge, picture.MaxNumber);
        picture.FirstNumber = 2;
        picture.LastNumber = picture.MaxNumber;
    } else {
        CheckSquareSpiral(Abstand, Laenge, picture.MaxNumber);
        picture.FirstNumber = 1;
        picture.LastNumber = SquareRoundEnd(SquareSpiralRounds(Abstand, Laenge));
    }
    return picture;
}

namespace {

TPoint SquarePixel(const SpiralPicture& picture, GridPoint point)
{
    const std::int64_t step = 2 * std::int64_t{picture.Abstand};
    return {static_cast<std::int32_t>(picture.CenterX + step * point.x),
        static_cast<std::int32_t>(picture.CenterY - step * point.y)};
}

std::int64_t DistanceSquared(TPoint a, int x, int y)
{
    const std::int64_t dx = std::int64_t{a.x} - x;
    const std::int64_t dy = std::int64_t{a.y} - y;
    return dx * dx + dy * dy;
}

// The nearest of the (up to four) grid points around the pixel that lie within
// half a grid step on both axes.
std::optional<NumberAtPixel> SquareNumberAtPixel(const SpiralPicture& picture, int x, int y)
{
    const std::int64_t A = picture.Abstand;
    const std::int64_t dx = std::int64_t{x} - picture.CenterX; // right
    const std::int64_t dy = std::int64_t{picture.CenterY} - y; // up
    const std::int64_t gx = FloorDiv(dx, 2 * A);
    const std::int64_t gy = FloorDiv(dy, 2 * A);
    std::optional<NumberAtPixel> best;
    std::int64_t bestDistance = 0;
    for (const std::int64_t cx : {gx, gx + 1}) {
        for (const std::int64_t cy : {gy, gy + 1}) {
            const std::int64_t offX = dx - 2 * A * cx;
            const std::int64_t offY = dy - 2 * A * cy;
            if (std::abs(offX) > A || std::abs(offY) > A) {
                continue;
            }
            const std::int64_t number = SquareNumberAt({cx, cy});
            const std::int64_t distance = offX * offX + offY * offY;
            if (number <= picture.LastNumber
                && (!best || distance < bestDistance || (distance == bestDistance && number < best->Number))) {
                best = NumberAtPixel{number, 1, SquarePixel(picture, {cx, cy})};
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Looks only at the numbers whose angles can put them within reach of the pixel:
// their radius (Abstand / 2 times the angle) lies within the reach of the pixel's,
// and seen from the centre they lie within the angle the reach subtends there,
// on any turn of the spiral.
std::optional<NumberAtPixel> ArchimedeanNumberAtPixel(const SpiralPicture& picture, NumberAngles& angles, int x, int y)
{
    const std::int64_t R = std::max(DotRadiusFor(picture.Abstand), 2);
    const std::int64_t covered = R * R + R; // the pixels of a disc of radius R, as the canvas fills it
    const double dx = double{1} * x - picture.CenterX;
    const double dy = double{1} * picture.CenterY - y;
    const double rho = std::hypot(dx, dy);
    const double reach = std::sqrt(static_cast<double>(covered)) + 1; // and the rounding of the place
    const double half = picture.Abstand * 0.5;
    const double low = (rho - reach) / half;
    const double high = (rho + reach) / half;
    constexpr double turn = 2 * std::numbers::pi;

    std::optional<NumberAtPixel> best;
    std::int64_t bestDistance = 0;
    const auto consider = [&](double from, double to) {
        const NumberAngles::Range numbers = angles.NumbersBetween(from, to, picture.LastNumber);
        for (std::int64_t n = numbers.first; n <= numbers.last; ++n) {
            const TPoint place = AnglePixel(angles.Angle(n), picture.Abstand, picture.CenterX, picture.CenterY);
            const std::int64_t distance = DistanceSquared(place, x, y);
            if (distance > covered) {
                continue;
            }
            if (!best || distance < bestDistance) {
                best = NumberAtPixel{n, 1, place};
                bestDistance = distance;
            } else if (place == best->Place) {
                ++best->SharingPlace; // numbers come in increasing order, so the first stays the smallest
            }
        }
    };
    if (rho <= 2 * reach) {
        consider(low, high); // near the centre every direction is within reach
    } else {
        const double theta = std::atan2(dy, dx);
        const double spread = std::asin(reach / rho) + 1e-9;
        const auto firstTurn = static_cast<std::int64_t>(std::floor((low - theta - spread) / turn));
        const auto lastTurn = static_cast<std::int64_t>(std::ceil((high - theta + spread) / turn));
        for (std::int64_t k = std::max<std::int64_t>(firstTurn, 0); k <= lastTurn; ++k) {
            const double centre = theta + turn * static_cast<double>(k);
            consider(std::max(low, centre - spread), std::min(high, centre + spread));
        }
    }
    return best;
}

} // namespace

double FarthestPixel(const SpiralPicture& picture)
{
    return std::hypot(std::max(picture.CenterX, picture.Width - 1 - picture.CenterX),
        std::max(picture.CenterY, picture.Height - 1 - picture.CenterY));
}

std::int64_t LastVisibleNumber(const SpiralPicture& picture)
{
    double bound = 0;
    if (picture.archimedisch) {
        // Each step of the angle chain adds at least 0.45 to angle^1.5 (the power
        // is convex and the step is 0.3 / sqrt(angle)), so number n lies at an
        // angle of at least (0.45 (n - 2))^(2/3); a margin covers the rounding.
        const double farthest = (FarthestPixel(picture) + DotRadiusFor(picture.Abstand) + 2) / (picture.Abstand * 0.5);
        bound = 3 + std::pow(farthest, 1.5) / 0.45 * 1.001 + 16;
    } else {
        // Ring m (m grid steps out) holds the numbers up to (2m + 1)^2; a disc
        // reaches Abstand pixels, half a grid step, beyond its number's place.
        const double halfSide = std::max({picture.CenterX, picture.Width - 1 - picture.CenterX, picture.CenterY,
            picture.Height - 1 - picture.CenterY});
        const double ring = std::ceil((halfSide + picture.Abstand) / (2.0 * picture.Abstand)) + 1;
        bound = (2 * ring + 1) * (2 * ring + 1);
    }
    return bound >= static_cast<double>(picture.LastNumber) ? picture.LastNumber : static_cast<std::int64_t>(bound);
}

void PrepareAngles(const SpiralPicture& picture, NumberAngles& angles)
{
    if (!picture.archimedisch) {
        return;
    }
    const double farthest
        = (FarthestPixel(picture) + 2 * (DotRadiusFor(picture.Abstand) + 2)) / (picture.Abstand * 0.5);
    angles.NumbersBetween(farthest, farthest, picture.LastNumber);
}

std::optional<TPoint> PlaceOf(const SpiralPicture& picture, NumberAngles& angles, std::int64_t number)
{
    if (number < picture.FirstNumber || number > picture.LastNumber) {
        return std::nullopt;
    }
    if (picture.archimedisch) {
        return AnglePixel(angles.Angle(number), picture.Abstand, picture.CenterX, picture.CenterY);
    }
    return SquarePixel(picture, SquareGridPoint(number));
}

std::optional<NumberAtPixel> NumberAt(const SpiralPicture& picture, NumberAngles& angles, int x, int y)
{
    return picture.archimedisch ? ArchimedeanNumberAtPixel(picture, angles, x, y) : SquareNumberAtPixel(picture, x, y);
}

} // namespace varnik
