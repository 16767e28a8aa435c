// The values that outlive a redraw and the state that one redraw owns.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"
#include "primetable.h"

namespace varnik {

// Spacing and length as read at the start of the last redraw. The caller keeps
// them between redraws; each redraw overwrites them before it uses them.
struct SpiralValues {
    std::int32_t Abstand = 2;
    std::int32_t Laenge = 360;
};

// Everything one redraw makes and the drawings read; released when the redraw ends.
struct RedrawState {
    std::int32_t Abstand = 0;
    std::int32_t Laenge = 0;
    std::int32_t MaxNumber = 0; // highest index of IsPrime
    TPrimeTable IsPrime;
    TBitmap Buffer;
    std::int32_t CenterX = 0; // Buffer.Width() div 2
    std::int32_t CenterY = 0; // Buffer.Height() div 2
    // Numbers marked in red over the finished picture, in increasing order; empty
    // when nothing is marked, and then the picture is exactly as without marking.
    std::vector<std::int64_t> Marked;
};

} // namespace varnik
