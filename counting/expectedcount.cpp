// The count of prime values the Hardy–Littlewood conjecture expects, by cells.
#include "expectedcount.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "workshare.h"

namespace varnik {

namespace {

constexpr std::int64_t CellsPerPiece = 256;

double InverseLog(double value) { return 1 / std::log(value); }

// Sum of 1 / ln f(k) over first..last, where f stays within a factor 2 and at least 64
// around the cell: Gauss–Legendre on 8 nodes with the first Euler–Maclaurin correction.
double SmoothCellInverseLogs(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    static constexpr std::array<double, 4> nodes{
        0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr std::array<double, 4> weights{
        0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const auto fx = [&f](double x) {
        return (static_cast<double>(f.a) * x + static_cast<double>(f.b)) * x + static_cast<double>(f.c);
    };
    const auto slope = [&f](double x) { return 2 * static_cast<double>(f.a) * x + static_cast<double>(f.b); };
    const double low = static_cast<double>(first) - 0.5;
    const double high = static_cast<double>(last) + 0.5;
    const double middle = (low + high) / 2;
    const double half = (high - low) / 2;
    double integral = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        integral += weights[i] * (InverseLog(fx(middle - half * nodes[i])) + InverseLog(fx(middle + half * nodes[i])));
    }
    integral *= half;
    const auto derivative = [&](double x) {
        const double logValue = std::log(fx(x));
        return -slope(x) / (fx(x) * logValue * logValue);
    };
    return integral - (derivative(high) - derivative(low)) / 24;
}

// Sum of 1 / ln f(k) over first..last where f(k) >= 2.
double CellInverseLogs(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    const ValueRange around = ValueBounds(f, first - 1, last + 1);
    if (around.smallest >= 64 && around.largest <= 2 * around.smallest) {
        return SmoothCellInverseLogs(f, first, last);
    }
    double sum = 0;
    for (std::int64_t k = first;; ++k) {
        const Int128 v = ValueAt(f, k);
        if (v >= 2) {
            sum += InverseLog(static_cast<double>(v));
        }
        if (k == last) {
            break;
        }
    }
    return sum;
}

// A cell's share of the expected count: constant / ln f(k) summed over its k,
// each value's share capped at 1, since no value is prime with a probability
// above 1. The estimate passes 1 only where ln f(k) < constant, that is for
// values below e^constant, near the start of a range; a cell whose values all
// lie above that is summed as it always was.
double CellExpected(const Quadratic& f, std::int64_t first, std::int64_t last, double constant)
{
    const ValueRange around = ValueBounds(f, first, last);
    if (around.smallest >= 2 && constant * InverseLog(static_cast<double>(around.smallest)) <= 1) {
        return constant * CellInverseLogs(f, first, last);
    }
    double uncapped = 0; // the sum of 1 / ln f(k) over the values the cap leaves alone
    double capped = 0;   // how many values count 1
    for (std::int64_t k = first;; ++k) {
        const Int128 v = ValueAt(f, k);
        if (v >= 2) {
            const double inverse = InverseLog(static_cast<double>(v));
            if (constant * inverse > 1) {
                ++capped;
            } else {
                uncapped += inverse;
            }
        }
        if (k == last) {
            break;
        }
    }
    if (capped == 0) {
        return constant * CellInverseLogs(f, first, last); // the cap does not bind: the sum as it always was
    }
    return constant * uncapped + capped;
}

} // namespace

Int128 ExpectedUnits(const Quadratic& f, KRange range, double constant, int threads)
{
    if (constant == 0) {
        return 0;
    }
    const std::int64_t firstCell = range.first / ExpectedCellTerms;
    const std::int64_t cells = range.last / ExpectedCellTerms - firstCell + 1;
    const std::int64_t pieces = (cells + CellsPerPiece - 1) / CellsPerPiece;
    std::vector<Int128> units(static_cast<std::size_t>(pieces), 0);
    SharePieces(pieces, threads, [&](std::int64_t piece) {
        Int128 sum = 0;
        for (std::int64_t cell = firstCell + piece * CellsPerPiece;
             cell < std::min(firstCell + cells, firstCell + (piece + 1) * CellsPerPiece); ++cell) {
            const std::int64_t low = std::max(range.first, cell * ExpectedCellTerms);
            const std::int64_t high = std::min(range.last, cell * ExpectedCellTerms + ExpectedCellTerms - 1);
            sum += static_cast<Int128>(std::llround(CellExpected(f, low, high, constant) * ExpectedUnitsPerOne));
        }
        units[static_cast<std::size_t>(piece)] = sum;
    });
    Int128 total = 0;
    for (const Int128 u : units) {
        total += u;
    }
    return total;
}

} // namespace varnik
