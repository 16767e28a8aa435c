// Markings: a set of numbers picked out in red on either spiral, either a
// straight line of the square spiral's grid or the values of a quadratic polynomial.
#include "marking.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "intdiv.h"
#include "numbertext.h"

namespace varnik {

GridPoint DirectionStep(LineDirection direction)
{
    switch (direction) {
    case LineDirection::Horizontal:
        return {1, 0};
    case LineDirection::Vertical:
        return {0, 1};
    case LineDirection::Rising:
        return {1, 1};
    case LineDirection::Falling:
        return {1, -1};
    }
    return {1, 0};
}

std::string DirectionName(LineDirection direction)
{
    switch (direction) {
    case LineDirection::Horizontal:
        return "waagerecht";
    case LineDirection::Vertical:
        return "senkrecht";
    case LineDirection::Rising:
        return "steigend ↗";
    case LineDirection::Falling:
        return "fallend ↘";
    }
    return {};
}

namespace {

GridPoint Along(GridPoint from, GridPoint step, std::int64_t k) { return {from.x + k * step.x, from.y + k * step.y}; }

std::int64_t Ring(GridPoint p) { return std::max(std::abs(p.x), std::abs(p.y)); }

// The point of the line through p along step nearest the centre; of two equally
// near ones, the one holding the smaller number.
GridPoint NearestPoint(GridPoint p, GridPoint step)
{
    const std::int64_t along = p.x * step.x + p.y * step.y;
    const std::int64_t norm = step.x * step.x + step.y * step.y; // 1 or 2
    const std::int64_t t = FloorDiv(-along, norm);               // t and t + 1 bracket the nearest point
    GridPoint best = Along(p, step, t);
    const GridPoint next = Along(p, step, t + 1);
    const auto distance = [](GridPoint q) { return q.x * q.x + q.y * q.y; };
    if (distance(next) < distance(best)
        || (distance(next) == distance(best) && SquareNumberAt(next) < SquareNumberAt(best))) {
        best = next;
    }
    return best;
}

} // namespace

std::vector<std::int64_t> MarkedNumbers(const Marking& marking, std::int64_t first, std::int64_t last)
{
    if (marking.kind == Marking::Kind::Polynomial) {
        return ValuesBetween(marking.polynomial, first, last);
    }
    std::vector<std::int64_t> numbers;
    if (first > last) {
        return numbers;
    }
    // Ring m holds the numbers (2m - 1)^2 + 1 to (2m + 1)^2: the line is followed
    // outward until its rings start beyond last.
    const GridPoint step = DirectionStep(marking.direction);
    const GridPoint nearest = NearestPoint(SquareGridPoint(marking.through), step);
    for (const std::int64_t sign : {1, -1}) {
        for (std::int64_t k = sign > 0 ? 0 : 1;; ++k) {
            const GridPoint p = Along(nearest, step, sign * k);
            const std::int64_t m = Ring(p);
            if (m > 0 && (2 * m - 1) * (2 * m - 1) + 1 > last) {
                break;
            }
            const std::int64_t n = SquareNumberAt(p);
            if (n >= first && n <= last) {
                numbers.push_back(n);
            }
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

LineFormula DescribeLine(std::int64_t number, LineDirection direction, std::uint64_t start)
{
    const GridPoint step = DirectionStep(direction);
    const auto offset = static_cast<std::int64_t>(start - 1); // the spiral's numbers lie this far above 1, 2, ...
    LineFormula formula{NearestPoint(SquareGridPoint(static_cast<std::uint64_t>(number - offset)), step), {}};
    for (int h = 0; h < 2; ++h) {
        const GridPoint s = h == 0 ? step : GridPoint{-step.x, -step.y};
        const auto at = [&](std::int64_t k) {
            return offset + static_cast<std::int64_t>(SquareNumberAt(Along(formula.nearest, s, k)));
        };
        // Two steps beyond the ring of the nearest point the half runs along one side
        // of the rings for good: the polynomial comes from three numbers there and
        // holds inward as far as it still matches.
        const std::int64_t K = Ring(formula.nearest) + 2;
        const std::int64_t n0 = at(K);
        const std::int64_t n1 = at(K + 1);
        const std::int64_t n2 = at(K + 2);
        Quadratic q;
        q.a = (n2 - 2 * n1 + n0) / 2;
        q.b = (n1 - n0) - q.a * (2 * K + 1);
        q.c = n0 - q.a * K * K - q.b * K;
        std::int64_t from = K;
        while (from > 0 && Evaluate(q, from - 1) == at(from - 1)) {
            --from;
        }
        formula.halves[h] = {s, q, from};
    }
    return formula;
}

std::vector<std::string> DescribeMarkedNumber(
    const Marking& marking, std::int64_t number, std::int64_t primes, std::int64_t count, std::uint64_t start)
{
    std::vector<std::string> lines;
    if (marking.kind == Marking::Kind::Polynomial) {
        const std::optional<std::int64_t> k = IndexOf(marking.polynomial, number);
        lines.push_back(FormatPolynomial(marking.polynomial) + (k ? " mit k = " + std::to_string(*k) : ""));
    } else {
        lines.push_back("Linie " + DirectionName(marking.direction) + " durch " + GermanNumber(marking.through));
        const LineFormula line = DescribeLine(marking.through, marking.direction, start);
        const GridPoint p = SquareGridPoint(static_cast<std::uint64_t>(number) - start + 1);
        for (const HalfLine& half : line.halves) {
            // k along this half, if the number lies on it.
            const std::int64_t dx = p.x - line.nearest.x;
            const std::int64_t dy = p.y - line.nearest.y;
            const std::int64_t k = half.step.x != 0 ? dx / half.step.x : dy / half.step.y;
            const bool here = k >= half.from && dx == k * half.step.x && dy == k * half.step.y;
            lines.push_back(FormatPolynomial(half.numbers) + " ab k = " + std::to_string(half.from)
                + (here ? ", hier k = " + std::to_string(k) : ""));
        }
    }
    lines.push_back(GermanNumber(primes) + " von " + GermanNumber(count) + " markierten Zahlen im Bild sind prim");
    return lines;
}

std::int64_t CountPrimes(const std::vector<std::int64_t>& numbers, const TPrimeTable& IsPrime)
{
    return std::count_if(
        numbers.begin(), numbers.end(), [&](std::int64_t n) { return IsPrime[static_cast<std::size_t>(n)] != 0; });
}

void DrawMark(TCanvas& canvas, TPoint place, std::int32_t discRadius, bool prime)
{
    const std::int32_t r = prime ? discRadius : std::max(1, discRadius / 2);
    canvas.Ellipse(place.x - r, place.y - r, place.x + r + 1, place.y + r + 1);
}

} // namespace varnik
