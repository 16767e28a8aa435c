// Every colour a picture can hold, in the order of the PNG palette's indices.
#pragma once

#include <array>

#include "color.h"

namespace varnik {

// The first four are all that a picture of primes, twins or the random numbers
// holds, so their PNG needs two bits a pixel; the discs by the count of prime
// factors add the last four.
inline constexpr std::array<TColor, 8> PictureColours
    = {clWhite, clSilver, clBlue, clRed, clOrange, clBluishGreen, clReddishPurple, clBlack};

// The palette index of a colour, -1 for a colour no picture holds.
constexpr int PaletteIndex(TColor colour)
{
    for (int i = 0; i < static_cast<int>(PictureColours.size()); ++i) {
        if (PictureColours[static_cast<std::size_t>(i)] == colour) {
            return i;
        }
    }
    return -1;
}

} // namespace varnik
