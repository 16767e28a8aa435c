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

std::optional<Lattice> LineLattice(const Marking& marking, LayoutId shownOn)
{
    if (marking.kind != Marking::Kind::Line) {
        return std::nullopt;
    }
    if (marking.lattice) {
        return marking.lattice;
    }
    switch (shownOn) {
    case LayoutId::Square:
    case LayoutId::Archimedean:
        return Lattice::Square;
    case LayoutId::Hexagonal:
        return Lattice::Hexagonal;
    default:
        return std::nullopt;
    }
}

std::vector<std::int64_t> MarkedNumbers(const Marking& marking, std::int64_t first, std::int64_t last, Lattice lattice)
{
    if (marking.kind == Marking::Kind::Polynomial) {
        return ValuesBetween(marking.polynomial, first, last);
    }
    return LineNumbers(lattice, marking.through, marking.direction, first, last);
}

LineFormula DescribeLine(std::int64_t number, LineDirection direction, std::uint64_t start)
{
    return DescribeLatticeLine(Lattice::Square, number, direction, start);
}

bool MarkingHolds(const Marking& marking, std::optional<Lattice> lattice, std::uint64_t start, std::int64_t number)
{
    if (marking.kind == Marking::Kind::Polynomial) {
        return IndexOf(marking.polynomial, number).has_value();
    }
    const std::optional<GridPoint> step = lattice ? LineStep(*lattice, marking.direction) : std::nullopt;
    const auto first = static_cast<std::int64_t>(start);
    if (!step || number < first || marking.through < first) {
        return false;
    }
    const GridPoint through = LatticePointOf(*lattice, static_cast<std::uint64_t>(marking.through - first + 1));
    const GridPoint p = LatticePointOf(*lattice, static_cast<std::uint64_t>(number - first + 1));
    return (p.x - through.x) * step->y == (p.y - through.y) * step->x; // parallel to the step
}

namespace {

// The marking's first line: the polynomial with this number's k, or the line.
std::string MarkingTitle(const Marking& marking, std::int64_t number)
{
    if (marking.kind == Marking::Kind::Polynomial) {
        const std::optional<std::int64_t> k = IndexOf(marking.polynomial, number);
        return FormatPolynomial(marking.polynomial) + (k ? " mit k = " + std::to_string(*k) : "");
    }
    return "Linie " + DirectionName(marking.direction) + " durch " + GermanNumber(marking.through);
}

// Each half's polynomial from its first k, and this number's k where it lies on it.
void AddHalves(std::vector<std::string>& lines, const LineFormula& line, GridPoint p)
{
    for (const HalfLine& half : line.halves) {
        const std::optional<std::int64_t> k = StepsAlong(line, half, p);
        const bool here = k && *k >= half.from;
        lines.push_back(FormatPolynomial(half.numbers) + " ab k = " + std::to_string(half.from)
            + (here ? ", hier k = " + std::to_string(*k) : ""));
    }
}

std::string CountLine(std::int64_t primes, std::int64_t count)
{
    return GermanNumber(primes) + " von " + GermanNumber(count) + " markierten Zahlen im Bild sind prim";
}

} // namespace

std::vector<std::string> DescribeMarkedNumber(const Marking& marking, std::int64_t number, std::int64_t primes,
    std::int64_t count, std::uint64_t start, Lattice lattice)
{
    std::vector<std::string> lines{MarkingTitle(marking, number)};
    if (marking.kind == Marking::Kind::Line) {
        AddHalves(lines, DescribeLatticeLine(lattice, marking.through, marking.direction, start),
            LatticePointOf(lattice, static_cast<std::uint64_t>(number) - start + 1));
    }
    lines.push_back(CountLine(primes, count));
    return lines;
}

std::vector<std::string> DescribeMarkedNumber(const Marking& marking, std::int64_t number,
    const MarkingSummary* summary, std::uint64_t start, Lattice lattice)
{
    std::vector<std::string> lines{MarkingTitle(marking, number)};
    if (summary == nullptr) {
        lines.emplace_back("rechnet …");
        return lines;
    }
    if (summary->line) {
        AddHalves(lines, *summary->line, LatticePointOf(lattice, static_cast<std::uint64_t>(number) - start + 1));
    }
    lines.push_back(CountLine(summary->primes, summary->count));
    if (!summary->expected.empty()) {
        lines.push_back(summary->expected);
    }
    return lines;
}

std::int64_t CountPrimes(const std::vector<std::int64_t>& numbers, const TPrimeTable& IsPrime)
{
    return std::count_if(
        numbers.begin(), numbers.end(), [&](std::int64_t n) { return IsPrime[static_cast<std::size_t>(n)] != 0; });
}

void DrawMark(TCanvas& canvas, TPoint place, std::int32_t discRadius, bool disc)
{
    const std::int32_t r = MarkRadius(discRadius, disc);
    canvas.Ellipse(place.x - r, place.y - r, place.x + r + 1, place.y + r + 1);
}

} // namespace varnik
