// The hexagonal spiral walked one step at a time, independently of the closed forms
// in spiral/paths: the tests hold those, the lines and their ranking against it.
#pragma once

#include <cstdint>
#include <vector>

#include "squaregrid.h"

namespace varnik::test {

// The lattice points of 1 to count: ring k starts one step up from its lowest right
// corner (k, -k) and runs counterclockwise around to it.
inline std::vector<GridPoint> WalkHexSpiral(std::int64_t count)
{
    std::vector<GridPoint> points{{0, 0}};
    const GridPoint sides[] = {{0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}};
    for (std::int64_t k = 1; static_cast<std::int64_t>(points.size()) < count; ++k) {
        GridPoint at{k, -k};
        for (const GridPoint side : sides) {
            for (std::int64_t s = 0; s < k; ++s) {
                at = {at.x + side.x, at.y + side.y};
                points.push_back(at);
            }
        }
    }
    points.resize(static_cast<std::size_t>(count));
    return points;
}

} // namespace varnik::test
