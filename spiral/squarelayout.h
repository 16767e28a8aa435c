// The square spiral's geometry: the numbers wound on a square grid around 1,
// neighbouring grid points 2 Abstand pixels apart.
#pragma once

#include "layout.h"
#include "squaregrid.h"

namespace varnik {

class SquarePath : public PlanePath {
public:
    // The picture's spacing, centre and its last number (the end of its last round).
    SquarePath(std::int32_t Abstand, std::int32_t CenterX, std::int32_t CenterY, std::int64_t LastNumber)
        : Abstand_(Abstand), CenterX_(CenterX), CenterY_(CenterY), LastNumber_(LastNumber)
    {
    }

    std::int64_t FirstNumber() const override { return 1; }
    std::int64_t LastNumber() const override { return LastNumber_; }
    TPoint PixelOf(std::int64_t number) override { return GridPixel(SquareGridPoint(number)); }
    std::int32_t DiscRadius() const override { return Abstand_; }
    void ForEachNumberNear(const PixelBox& box, std::int64_t margin,
        const std::function<void(std::int64_t, std::int64_t)>& visit) override;
    std::int64_t LastNumberNear(const PixelBox& box) override;
    // A grid point within half a grid step (Abstand pixels) on each axis.
    std::optional<NumberAtPixel> NumberAt(int x, int y) override;
    std::int64_t PathReach() const override { return 2 * std::int64_t{Abstand_}; }

    TPoint GridPixel(GridPoint point) const;

private:
    std::int32_t Abstand_;
    std::int32_t CenterX_;
    std::int32_t CenterY_;
    std::int64_t LastNumber_;
};

} // namespace varnik
