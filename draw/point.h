// A pixel's place, shared by the canvas and the layouts' geometry.
#pragma once

#include <cstdint>

namespace varnik {

// A pixel: x to the right, y downward.
struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

} // namespace varnik
