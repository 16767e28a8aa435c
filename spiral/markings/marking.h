// Markings: a set of numbers picked out in red on either spiral, either a
// straight line of the square spiral's grid or the values of a quadratic polynomial.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "latticeline.h"
#include "layout.h"
#include "polynomial.h"
#include "primetable.h"
#include "squaregrid.h"

namespace varnik {

// The square grid's step along a direction, y upward: (1, 0), (0, 1), (1, 1), (1, -1).
GridPoint DirectionStep(LineDirection direction);

// A marking is a set of numbers, not of pixels, so it means the same on every layout.
struct Marking {
    enum class Kind { Line, Polynomial } kind = Kind::Polynomial;
    std::int64_t through = 1; // a line: the number it passes through (at least 1)
    LineDirection direction = LineDirection::Horizontal;
    Quadratic polynomial; // a polynomial: its values for k = 0, 1, 2, ...
    // A line: the lattice it was drawn on, whose numbers it marks on every layout.
    // None: the lattice of the layout it is shown on, the square grid on the
    // Archimedean spiral (which the window's check box sets beside the square
    // one), and no numbers on a layout without a lattice.
    std::optional<Lattice> lattice;

    static Marking Line(std::int64_t through, LineDirection direction, std::optional<Lattice> lattice = std::nullopt)
    {
        return {Kind::Line, through, direction, {}, lattice};
    }
    static Marking Polynomial(Quadratic polynomial)
    {
        return {Kind::Polynomial, 1, LineDirection::Horizontal, polynomial, std::nullopt};
    }
    friend bool operator==(const Marking&, const Marking&) = default;
};

// The lattice whose line a marking follows on a layout: nothing for a polynomial,
// and for a line without a lattice of its own on a layout without one but the
// Archimedean spiral.
std::optional<Lattice> LineLattice(const Marking& marking, LayoutId shownOn);

// The marked numbers from first to last (first at least 1, last below 2^62), in increasing
// order. A line's grid runs on outward as the spiral would continue. A line follows
// the square grid unless lattice says otherwise.
std::vector<std::int64_t> MarkedNumbers(
    const Marking& marking, std::int64_t first, std::int64_t last, Lattice lattice = Lattice::Square);

// The formula of the line of the square grid through number in a direction
// (DescribeLatticeLine).
LineFormula DescribeLine(std::int64_t number, LineDirection direction, std::uint64_t start = 1);

// Whether the marking holds number on the lattice spiral that holds start at its
// centre: a polynomial's value, or a number on the line (along lattice; none: no
// line holds it). O(1).
bool MarkingHolds(const Marking& marking, std::optional<Lattice> lattice, std::uint64_t start, std::int64_t number);

// What the read-out tells of a marking in one picture, worked out once for the
// picture and the marking: the line's formula on its lattice, how many of the
// marked numbers the picture shows and how many of them are prime, and the line
// on the primes expected among them (DescribeExpectedPrimes).
struct MarkingSummary {
    std::optional<LineFormula> line;
    std::int64_t count = 0;
    std::int64_t primes = 0;
    std::string expected;
};

// The read-out's lines on a marked number, in German: the formula that gives it
// (for a line, both halves' polynomials on its lattice, each from its first k),
// the k that gives this number, and how many of the marking's count numbers in
// the picture are prime.
std::vector<std::string> DescribeMarkedNumber(const Marking& marking, std::int64_t number, std::int64_t primes,
    std::int64_t count, std::uint64_t start = 1, Lattice lattice = Lattice::Square);

// The same from a summary, with its expected line last; without a summary (while
// it is being worked out) the marking's first line and "rechnet …".
std::vector<std::string> DescribeMarkedNumber(const Marking& marking, std::int64_t number,
    const MarkingSummary* summary, std::uint64_t start = 1, Lattice lattice = Lattice::Square);

// How many of numbers are prime, by the table (which must cover them all).
std::int64_t CountPrimes(const std::vector<std::int64_t>& numbers, const TPrimeTable& IsPrime);

// The radius of a marked number's red disc: the picture's disc radius for a
// number with a disc, half that (at least 1 pixel) for any other number, so a
// marked line stays visible through its gaps.
inline std::int32_t MarkRadius(std::int32_t discRadius, bool disc) { return disc ? discRadius : std::max(1, discRadius / 2); }

// Draws the red disc of a marked number centred on place (MarkRadius). The pen
// must be clear, the brush red.
void DrawMark(TCanvas& canvas, TPoint place, std::int32_t discRadius, bool disc);

// German words for the read-out: "waagerecht", "senkrecht", "steigend ↗", "fallend ↘".
std::string DirectionName(LineDirection direction);

} // namespace varnik
