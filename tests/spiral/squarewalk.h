// The square spiral walked one step at a time, independently of the closed forms
// in spiral/squaregrid: the tests hold those, and the lines, against it.
#pragma once

#include <cstdint>
#include <vector>

#include "squaregrid.h"

namespace varnik::test {

// The grid points of 1 to count: legs of 1, 1, 2, 2, 3, 3, ... steps, turning
// up, right, down, left.
inline std::vector<GridPoint> WalkSquareSpiral(std::int64_t count)
{
    std::vector<GridPoint> points{{0, 0}};
    const GridPoint directions[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    GridPoint at;
    for (std::int64_t leg = 0; static_cast<std::int64_t>(points.size()) < count; ++leg) {
        const GridPoint d = directions[leg % 4];
        for (std::int64_t s = 0; s < leg / 2 + 1 && static_cast<std::int64_t>(points.size()) < count; ++s) {
            at = {at.x + d.x, at.y + d.y};
            points.push_back(at);
        }
    }
    return points;
}

} // namespace varnik::test
