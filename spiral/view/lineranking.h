// The lines of a view's lattice ranked by the primes they hold: every half-line
// that crosses the picture, with its polynomial, its primes and values in the
// picture, the primes the Hardy–Littlewood conjecture expects there and its
// constant; what "Reichste Linien…" and --rank-lines list.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "hardylittlewood.h"
#include "marking.h"
#include "view.h"

namespace varnik {

// The orders of the list: most primes in the picture; most primes against the
// expected count (observed / expected); the largest constant C.
enum class LineSort { Primes, Ratio, Constant };

// One half of a lattice line (DescribeLatticeLine): its numbers from k = from on
// are the values of polynomial. Only those values count; the numbers before
// from, along a ring's side near the centre, belong to no polynomial of the line.
struct RankedLine {
    Quadratic polynomial;
    std::int64_t from = 0;
    std::int64_t primes = 0; // values in the picture that are prime
    std::int64_t values = 0; // values in the picture (their discs touch it)
    double expected = 0;     // C times the sum of 1 / ln n over those values
    // C, estimated from the primes below 2^12 (2^17 for the 24 rows that lead
    // each of the three orders), about 0.5 % (0.1 %) off at most in practice; exactly 0, with the
    // reason, for a fixed prime divisor or a polynomial that factors. accurate is
    // false for an estimate.
    HardyLittlewood constant;
    // The whole line, through its number nearest the spiral's centre, on its
    // lattice: what picking the row marks ("Linie durch … markieren").
    Marking marking;
};

// primes / expected; 0 when nothing is expected.
double ObservedRatio(const RankedLine& line);

// Sorts lines by sort, best first. Ties: by primes, the larger ratio; by ratio and
// by constant, more primes; then more values, then the polynomial. By ratio,
// lines with fewer than MinValuesForRatio values come after the others: one prime
// among two values says nothing of a line.
inline constexpr std::int64_t MinValuesForRatio = 10;
void SortLines(std::vector<RankedLine>& lines, LineSort sort);

// The half-lines of the view's lattice (the square grid's rows, columns and both
// diagonals; the hexagonal lattice's three directions) that hold values in the
// picture (a line the picture shows only where it runs along a ring's side holds
// none), sorted by sort; the first top of them (all for top 0). The marking of
// the view plays no part. Closed forms throughout: the numbers near the picture
// from the layout's runs, their primes sieved run by run (PrimeFlagsOfRun), each
// line's polynomials from DescribeLatticeLine; some 0.25 s at 1920 × 1080 pixels
// and spacing 2, near the centre and near 10^18 alike (bench/lineranking_bench.cpp).
// Throws as CheckView does, and std::invalid_argument for a layout without a lattice.
std::vector<RankedLine> RankLines(const View& view, LineSort sort, std::size_t top = 0);

// The same without throwing, for a caller that cannot catch (the WebAssembly core):
// the rows, or the problem that refused the view.
struct LineRanking {
    std::vector<RankedLine> lines;
    std::optional<ViewProblem> problem;
};
LineRanking TryRankLines(const View& view, LineSort sort, std::size_t top = 0);
// The view of an address's fields (ReadViewText) for a picture of width x height.
LineRanking RankLinesOfText(std::string_view text, int width, int height, LineSort sort, std::size_t top = 0);

} // namespace varnik
