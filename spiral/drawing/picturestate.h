// The values that outlive a redraw and the state that one redraw owns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "numberset.h"
#include "primebits.h"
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
    std::int32_t CenterX = 0; // Buffer.Width() div 2 for the window's picture
    std::int32_t CenterY = 0; // the picture's height div 2, in the picture's rows
    // The picture row and column that the buffer's first row and column show: 0
    // when the buffer is the whole picture, more when it is a band or a part of a
    // larger one. CenterX and CenterY are the whole picture's, in its pixels.
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    // When set, primality comes from this compact table instead of IsPrime.
    const TPrimeBits* PrimeBits = nullptr;
    // Numbers marked in red over the finished picture, in increasing order; none
    // when nothing is marked, and then the picture is exactly as without marking.
    // Shared, so that the bands of one picture drawn side by side need no copies.
    std::shared_ptr<const std::vector<std::int64_t>> Marked;
    // When set, the discs are those of these classes (another set of numbers than
    // the primes) instead of the primes in blue.
    // Shared, as the marks are.
    std::shared_ptr<const NumberClasses> Classes;
    // When set, the Archimedean spiral starts its walks along the chains of angles
    // from these, kept for the whole picture, instead of from the centre.
    const struct ArchimedeanChains* Chains = nullptr;
};

// The marked numbers, none when nothing is marked.
inline const std::vector<std::int64_t>& MarkedOf(const RedrawState& state)
{
    static const std::vector<std::int64_t> none;
    return state.Marked ? *state.Marked : none;
}

// Whether n is prime, by the table the redraw has.
inline bool IsPrimeNumber(const RedrawState& state, std::int64_t n)
{
    return state.PrimeBits != nullptr ? (*state.PrimeBits)[n] : state.IsPrime[static_cast<std::size_t>(n)] != 0;
}

// The colour of n's disc: blue for a prime, or its class's colour when the
// picture shows another set; 0 (no colour) for a number without a disc.
inline TColor DiscColour(const RedrawState& state, std::int64_t n)
{
    if (state.Classes != nullptr) {
        return state.Classes->ColourOf(n);
    }
    return IsPrimeNumber(state, n) ? clBlue : 0;
}

// Whether n has a disc: a marked number without one is marked smaller.
inline bool HasDisc(const RedrawState& state, std::int64_t n) { return DiscColour(state, n) != 0; }

} // namespace varnik
