// Markings: a set of numbers picked out in red on either spiral, either a
// straight line of the square spiral's grid or the values of a quadratic polynomial.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "polynomial.h"
#include "primetable.h"
#include "squaregrid.h"

namespace varnik {

enum class LineDirection {
    Horizontal, // waagerecht
    Vertical,   // senkrecht
    Rising,     // steigend, up to the right
    Falling,    // fallend, down to the right
};

// The grid step along a direction, y upward: (1, 0), (0, 1), (1, 1), (1, -1).
GridPoint DirectionStep(LineDirection direction);

// A marking is a set of numbers, not of pixels, so it means the same on both spirals.
struct Marking {
    enum class Kind { Line, Polynomial } kind = Kind::Polynomial;
    std::int64_t through = 1; // a line: the number it passes through (at least 1)
    LineDirection direction = LineDirection::Horizontal;
    Quadratic polynomial; // a polynomial: its values for k = 0, 1, 2, ...

    static Marking Line(std::int64_t through, LineDirection direction) { return {Kind::Line, through, direction, {}}; }
    static Marking Polynomial(Quadratic polynomial)
    {
        return {Kind::Polynomial, 1, LineDirection::Horizontal, polynomial};
    }
    friend bool operator==(const Marking&, const Marking&) = default;
};

// The marked numbers from first to last (first at least 1, last below 2^62), in increasing
// order. A line's grid runs on outward as the spiral would continue.
std::vector<std::int64_t> MarkedNumbers(const Marking& marking, std::int64_t first, std::int64_t last);

// One half of a line, from its point nearest the centre outward: the number at
// nearest + k * step is numbers(k) for every k >= from. Near the centre a line can
// run along a side of a ring, where its numbers follow one another; from there on
// outward they are the values of a quadratic polynomial 4k^2 + bk + c.
struct HalfLine {
    GridPoint step;
    Quadratic numbers;
    std::int64_t from;
};

struct LineFormula {
    GridPoint nearest; // the line's grid point nearest the centre (of two, the one with the smaller number)
    HalfLine halves[2];
};

// The formula of the line through number in a direction, on the spiral that
// starts at start (1 unless a view starts it elsewhere); number from start on,
// within the grid's first 2^58 numbers after it.
LineFormula DescribeLine(std::int64_t number, LineDirection direction, std::uint64_t start = 1);

// The read-out's lines on a marked number, in German: the formula that gives it
// (for a line, both halves' polynomials, each from its first k), the k that gives
// this number, and how many of the marking's count numbers in the picture are prime.
std::vector<std::string> DescribeMarkedNumber(
    const Marking& marking, std::int64_t number, std::int64_t primes, std::int64_t count, std::uint64_t start = 1);

// How many of numbers are prime, by the table (which must cover them all).
std::int64_t CountPrimes(const std::vector<std::int64_t>& numbers, const TPrimeTable& IsPrime);

// Draws the red disc of a marked number centred on place: of the picture's disc
// radius for a prime, half that (at least 1 pixel) for any other number, so a
// marked line stays visible through its gaps. The pen must be clear, the brush red.
void DrawMark(TCanvas& canvas, TPoint place, std::int32_t discRadius, bool prime);

// German words for the read-out: "waagerecht", "senkrecht", "steigend ↗", "fallend ↘".
std::string DirectionName(LineDirection direction);

} // namespace varnik
