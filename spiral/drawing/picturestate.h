// What the drawings of one picture read, and the band of it that one drawing
// fills.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "numberset.h"
#include "primebits.h"

namespace varnik {

struct ArchimedeanChains;

// What every part of one picture reads, worked out once by its scene and
// read-only afterwards, so that parts are drawn on several threads at once.
struct PictureState {
    std::int32_t Abstand = 0;
    std::int32_t Laenge = 0;
    std::int32_t MaxNumber = 0; // the prime table's end, which the Archimedean spiral places up to
    // The picture pixel of the spiral's centre (Width div 2, Height div 2 for the
    // window's picture).
    std::int32_t CenterX = 0;
    std::int32_t CenterY = 0;
    // Primality, for the primes: the compact table of the numbers the picture shows.
    const TPrimeBits* PrimeBits = nullptr;
    // Numbers marked in red over the finished picture, in increasing order; none
    // when nothing is marked, and then the picture is exactly as without marking.
    // Shared, so that the bands of one picture drawn side by side need no copies.
    std::shared_ptr<const std::vector<std::int64_t>> Marked;
    // When set, the discs are those of these classes (another set of numbers than
    // the primes, or another start) instead of the primes in blue. Shared, as the
    // marks are.
    std::shared_ptr<const NumberClasses> Classes;
    // When set, the Archimedean spiral starts its walks along the chains of angles
    // from these, kept for the whole picture, instead of from the centre.
    const ArchimedeanChains* Chains = nullptr;
};

// The bitmap one drawing fills: a band or any other part of a picture, or the
// whole of it.
struct Band {
    TBitmap Buffer;
    // The picture row and column that the buffer's first row and column show: 0
    // when the buffer is the whole picture, more when it is a part of a larger
    // one. CenterX and CenterY are the whole picture's, in its pixels.
    std::int32_t Top = 0;
    std::int32_t Left = 0;
};

// The marked numbers, none when nothing is marked.
inline const std::vector<std::int64_t>& MarkedOf(const PictureState& state)
{
    static const std::vector<std::int64_t> none;
    return state.Marked ? *state.Marked : none;
}

// Whether n is prime, by the picture's table.
inline bool IsPrimeNumber(const PictureState& state, std::int64_t n) { return (*state.PrimeBits)[n]; }

// The colour of n's disc: blue for a prime, or its class's colour when the
// picture shows another set; 0 (no colour) for a number without a disc.
inline TColor DiscColour(const PictureState& state, std::int64_t n)
{
    if (state.Classes != nullptr) {
        return state.Classes->ColourOf(n);
    }
    return IsPrimeNumber(state, n) ? clBlue : 0;
}

// Whether n has a disc: a marked number without one is marked smaller.
inline bool HasDisc(const PictureState& state, std::int64_t n) { return DiscColour(state, n) != 0; }

} // namespace varnik
