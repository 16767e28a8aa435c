// The square spiral's geometry: the numbers wound on a square grid around 1,
// neighbouring grid points 2 Abstand pixels apart.
#pragma once

#include "layout.h"
#include "squaregrid.h"

// The farthest ring of the square grid a picture without end reaches: its numbers
// then stay below Start + (2^30 + 1)^2, under 2^62, so every sum and product the
// drawing and the markings make fits in 64 bits.
inline constexpr std::int64_t MaxViewRing = std::int64_t{1} << 29;

namespace varnik {

// The largest number a view can show: one on the farthest ring of the square
// grid (whose rings hold more than the hexagonal lattice's) with the largest
// start. A line can be marked through any number up to it.
inline constexpr std::uint64_t MaxShownNumber = MaxViewNumber - 1
    + (2 * static_cast<std::uint64_t>(MaxViewRing) + 1) * (2 * static_cast<std::uint64_t>(MaxViewRing) + 1);

// Rounds of the silver line and of the marks: 1 + (q - 1) div 2 with
// q = Laenge div Abstand, and at least 1, since each loop runs once before it tests.
std::int32_t SquareSpiralRounds(std::int32_t Abstand, std::int32_t Laenge);

// Throws std::invalid_argument, naming the values and the limit, when the square
// spiral for these values would read past the prime table or reach farther than
// MaxReach pixels from the centre. Abstand must be at least 1.
void CheckSquareSpiral(std::int32_t Abstand, std::int32_t Laenge, std::int32_t MaxNumber);

class SquarePath : public PlanePath {
public:
    // The picture's spacing and centre; its last number is the end of its last
    // round, or without end that of the farthest ring a view reaches (MaxViewRing).
    explicit SquarePath(const PathValues& values);

    std::int64_t FirstNumber() const override { return 1; }
    std::int64_t LastNumber() const override { return LastNumber_; }
    TPoint PixelOf(std::int64_t number) override { return GridPixel(SquareGridPoint(number)); }
    Place PlaceOf(std::int64_t number) override { return GridPlace(SquareGridPoint(number)); }
    // The corner of the last ring, and a disc beyond it.
    double Reach() const override;
    std::int32_t DiscRadius() const override { return Abstand_; }
    void ForEachNumberNear(const PixelBox& box, std::int64_t margin,
        const std::function<void(std::int64_t, std::int64_t)>& visit) override;
    std::int64_t LastNumberNear(const PixelBox& box) override;
    // A grid point within half a grid step (Abstand pixels) on each axis.
    std::optional<NumberAtPixel> NumberAt(int x, int y) override;
    std::int64_t PathReach() const override { return 2 * std::int64_t{Abstand_}; }

    TPoint GridPixel(GridPoint point) const;
    Place GridPlace(GridPoint point) const;

private:
    std::int32_t Abstand_;
    std::int64_t CenterX_;
    std::int64_t CenterY_;
    std::int64_t rings_; // the rings that hold a number of the picture
    std::int64_t LastNumber_;
};

} // namespace varnik
