// What the read-out says a marking should hold: the primes the Hardy–Littlewood
// conjecture expects among its numbers in the picture.
#include "expectedprimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "hardylittlewood.h"
#include "numbertext.h"

namespace varnik {

namespace {

// The constants of the polynomials that give the marking's numbers: one for a
// polynomial, two for a line's halves.
struct Constants {
    HardyLittlewood halves[2];
    LineFormula line;
};

Constants Compute(const Marking& marking, std::uint64_t start, Lattice lattice)
{
    Constants constants;
    if (marking.kind == Marking::Kind::Polynomial) {
        constants.halves[0] = HardyLittlewoodConstant(marking.polynomial);
    } else {
        constants.line = DescribeLatticeLine(lattice, marking.through, marking.direction, start);
        for (int h = 0; h < 2; ++h) {
            constants.halves[h] = HardyLittlewoodConstant(constants.line.halves[h].numbers);
        }
    }
    return constants;
}

// The constants take some 0.1 s each and the read-out asks again for every new
// picture of the same marking: the last marking's are kept.
Constants ConstantsOf(const Marking& marking, std::uint64_t start, Lattice lattice)
{
    static std::mutex guard;
    static std::optional<std::tuple<Marking, std::uint64_t, Lattice, Constants>> last;
    const std::lock_guard lock(guard);
    if (!last || !(std::get<0>(*last) == marking) || std::get<1>(*last) != start || std::get<2>(*last) != lattice) {
        last.emplace(marking, start, lattice, Compute(marking, start, lattice));
    }
    return std::get<3>(*last);
}

double Expected(const Marking& marking, const Constants& constants, const std::vector<std::int64_t>& numbers,
    std::uint64_t start, Lattice lattice)
{
    double sum = 0;
    for (const std::int64_t n : numbers) {
        if (n < 2) {
            continue;
        }
        double C = constants.halves[0].C;
        if (marking.kind == Marking::Kind::Line) {
            C = 1; // a number on a ring's side, before its half's first k
            const GridPoint p = LatticePointOf(lattice, static_cast<std::uint64_t>(n) - start + 1);
            for (int h = 0; h < 2; ++h) {
                const HalfLine& half = constants.line.halves[h];
                if (const std::optional<std::int64_t> k = StepsAlong(constants.line, half, p)) {
                    C = *k >= half.from ? constants.halves[h].C : 1;
                    break;
                }
            }
        }
        // The probability of one number being prime is at most 1; the estimate
        // passes it only near the start, where ln n < C.
        sum += std::min(C / std::log(static_cast<double>(n)), 1.0);
    }
    return sum;
}

// Three significant digits with a decimal comma: "6,64", "1,37", "0,671", "12,3".
std::string GermanConstant(double C)
{
    char text[32];
    std::snprintf(text, sizeof text, C < 1000 ? "%.3g" : "%.0f", C);
    std::string german = text;
    for (char& c : german) {
        c = c == '.' ? ',' : c;
    }
    return german;
}

// One decimal with a decimal comma and digit groups: "47,8", "1.234,5".
std::string GermanOneDecimal(double value)
{
    const auto tenths = static_cast<std::int64_t>(std::llround(value * 10));
    return GermanNumber(tenths / 10) + "," + std::to_string(tenths % 10);
}

} // namespace

double ExpectedPrimes(
    const Marking& marking, const std::vector<std::int64_t>& numbers, std::uint64_t start, Lattice lattice)
{
    return Expected(marking, ConstantsOf(marking, start, lattice), numbers, start, lattice);
}

std::string DescribeExpectedPrimes(
    const Marking& marking, const std::vector<std::int64_t>& numbers, std::uint64_t start, Lattice lattice)
{
    const Constants constants = ConstantsOf(marking, start, lattice);
    const HardyLittlewood* zero = nullptr;
    std::string shown = GermanConstant(constants.halves[0].C);
    zero = constants.halves[0].C == 0 ? &constants.halves[0] : zero;
    if (marking.kind == Marking::Kind::Line) {
        const std::string second = GermanConstant(constants.halves[1].C);
        shown += second == shown ? "" : " und " + second;
        zero = zero == nullptr && constants.halves[1].C == 0 ? &constants.halves[1] : zero;
    }
    if (marking.kind == Marking::Kind::Polynomial && zero != nullptr) {
        return "Hardy–Littlewood: C = 0, " + zero->whyZeroGerman;
    }
    return "erwartet " + GermanOneDecimal(Expected(marking, constants, numbers, start, lattice)) + " (Hardy–Littlewood, C = " + shown
        + (zero != nullptr ? ": " + zero->whyZeroGerman : "") + ")";
}

} // namespace varnik
