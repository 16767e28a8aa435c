// The lines of a view's lattice ranked by the primes they hold.
#include "lineranking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "int128.h"
#include "latticeline.h"
#include "planepaths.h"
#include "primeruns.h"
#include "sievingprimes.h"
#include "viewtext.h"

namespace varnik {

namespace {

// A number of the picture: its lattice point and whether it is prime.
struct PicturePoint {
    GridPoint point;
    std::int64_t number;
    bool prime;
};

// The lattice point and number of every index whose disc touches the picture,
// the primes sieved run by run: the layout hands the indices near the picture as
// runs of consecutive numbers (along the rings' sides), so far out as near the
// centre a run is sieved at once instead of testing each number alone.
std::vector<PicturePoint> PointsOfPicture(const View& view, Lattice lattice)
{
    NumberAngles none; // a lattice's places need no angles
    const std::unique_ptr<PlanePath> path = PathOf(view, none);
    const auto offset = static_cast<std::int64_t>(view.Start - 1);
    const std::int64_t r = path->DiscRadius();
    std::vector<PicturePoint> points;
    std::vector<std::uint8_t> flags;
    path->ForEachNumberNear({0, 0, view.Width - 1, view.Height - 1}, r, [&](std::int64_t first, std::int64_t last) {
        PrimeFlagsOfRun(static_cast<std::uint64_t>(offset + first), static_cast<std::size_t>(last - first + 1), flags);
        for (std::int64_t n = first; n <= last; ++n) {
            const Place p = path->PlaceOf(n);
            if (p.x + r < 0 || p.x - r >= view.Width || p.y + r < 0 || p.y - r >= view.Height) {
                continue;
            }
            points.push_back({LatticePointOf(lattice, static_cast<std::uint64_t>(n)), offset + n,
                flags[static_cast<std::size_t>(n - first)] != 0});
        }
    });
    return points;
}

bool IsSquare(Int128 n)
{
    if (n < 0) {
        return false;
    }
    auto s = static_cast<Int128>(std::sqrt(static_cast<long double>(n)));
    while (s > 0 && s * s > n) {
        --s;
    }
    while ((s + 1) * (s + 1) <= n) {
        ++s;
    }
    return s * s == n;
}

// The bounds of the first estimate and of the finer one for the head of the list.
constexpr std::uint32_t EstimateBound[2] = {1U << 12, 1U << 17};

// For each prime of SmallPrimes: ln((1 - omega/p) / (1 - 1/p)) for omega = 0, 1, 2,
// and below EstimateBound[0] which residues mod p are squares. Made once: the
// logarithms and the Legendre symbols took most of the ranking's time.
struct PrimeFactors {
    std::vector<std::array<double, 3>> logs;
    std::vector<std::vector<std::uint8_t>> squares; // squares[i][r]: r is a square mod the i-th prime
};

const PrimeFactors& Factors()
{
    static const PrimeFactors factors = [] {
        PrimeFactors f;
        for (const std::uint32_t p : SmallPrimes()) {
            const double q = p;
            f.logs.push_back({-std::log1p(-1 / q), 0.0, std::log1p(-2 / q) - std::log1p(-1 / q)});
            if (p < EstimateBound[0]) {
                std::vector<std::uint8_t> squares(p, 0);
                for (std::uint64_t r = 0; r < p; ++r) {
                    squares[r * r % p] = 1;
                }
                f.squares.push_back(std::move(squares));
            }
        }
        return f;
    }();
    return factors;
}

std::uint64_t Residue(std::int64_t x, std::uint64_t p)
{
    const std::int64_t r = x % static_cast<std::int64_t>(p);
    return static_cast<std::uint64_t>(r < 0 ? r + static_cast<std::int64_t>(p) : r);
}

// ln C over the primes below bound: the sum of ln((1 - omega(p)/p) / (1 - 1/p)),
// -infinity for a prime dividing every value. What the product leaves out beyond
// the bound behaves like a sum of +-1/p with random signs, so it spreads as
// 1 / sqrt(bound ln bound): 0.5 % of C for 2^12, 0.08 % for 2^17 (the search's
// estimates of numtheory/polynomialsearch.h, measured there). For an odd p that
// does not divide a, omega(p) is 1 + the Legendre symbol of the discriminant,
// read from the table of squares where there is one.
double LogConstantBelow(const Quadratic& f, std::uint32_t bound)
{
    const std::vector<std::uint32_t>& primes = SmallPrimes();
    const PrimeFactors& factors = Factors();
    double sum = 0;
    for (std::size_t i = 0; i < primes.size() && primes[i] < bound; ++i) {
        const std::uint64_t p = primes[i];
        const std::uint64_t a = Residue(f.a, p);
        std::uint64_t omega = 0;
        if (p > 2 && a != 0 && i < factors.squares.size()) {
            const std::uint64_t b = Residue(f.b, p);
            const std::uint64_t d = (b * b + p * p - 4 * a % p * Residue(f.c, p)) % p;
            omega = d == 0 ? 1 : 2 * factors.squares[i][d];
        } else {
            omega = RootCount(f, p);
        }
        if (omega == p) {
            return -std::numeric_limits<double>::infinity();
        }
        sum += omega <= 2 ? factors.logs[i][omega]
                          : std::log1p(-static_cast<double>(omega) / static_cast<double>(p))
                - std::log1p(-1.0 / static_cast<double>(p));
    }
    return sum;
}

// C of a half's polynomial from the primes below EstimateBound[level]; the cases
// of C = 0 exactly, with their reason.
HardyLittlewood EstimatedConstant(const Quadratic& f, int level)
{
    const Int128 disc = Int128{f.b} * f.b - 4 * Int128{f.a} * f.c;
    const double logC = LogConstantBelow(f, EstimateBound[level]);
    if (IsSquare(disc) || logC == -std::numeric_limits<double>::infinity()) {
        return HardyLittlewoodConstant(f); // decided before its product: at once
    }
    HardyLittlewood h;
    h.C = std::exp(logC);
    h.accurate = false;
    return h;
}

// Below this logarithm a value's share C / ln n may pass 1, where the expected
// count takes 1 (no number is prime with a probability above 1): far above
// every quadratic's C.
constexpr double CappedBelow = 20;

// A row with the sum of 1 / ln n over its values, which C multiplies, and the
// logarithms of its small values, whose shares are capped.
struct Tally {
    RankedLine line;
    double inverseLogs = 0;
    std::vector<double> smallLogs;
    bool refined = false; // C from the primes below EstimateBound[1]
};

void SetConstant(Tally& tally, int level)
{
    tally.line.constant = EstimatedConstant(tally.line.polynomial, level);
    const double C = tally.line.constant.C;
    double expected = C * tally.inverseLogs;
    for (const double ln : tally.smallLogs) {
        expected += std::min(C / ln, 1.0);
    }
    tally.line.expected = expected;
}

// How many rows of each order are estimated again with the primes below 2^17
// (some 0.7 ms each): the top ones, and never fewer than this, so that a list's
// head reads alike however many rows are asked for.
constexpr std::size_t RefinedRows = 24;

} // namespace

double ObservedRatio(const RankedLine& line)
{
    return line.expected > 0 ? static_cast<double>(line.primes) / line.expected : 0;
}

namespace {

// Whether x comes before y in the order of sort.
bool Before(const RankedLine& x, const RankedLine& y, LineSort sort)
{
    const auto tie = [](const RankedLine& l) {
        return std::make_tuple(l.polynomial.a, l.polynomial.b, l.polynomial.c, l.from, l.marking.through,
            static_cast<int>(l.marking.direction));
    };
    const double rx = ObservedRatio(x);
    const double ry = ObservedRatio(y);
    switch (sort) {
    case LineSort::Primes:
        if (x.primes != y.primes) {
            return x.primes > y.primes;
        }
        if (rx != ry) {
            return rx > ry;
        }
        break;
    case LineSort::Ratio: {
        const bool ex = x.values >= MinValuesForRatio;
        const bool ey = y.values >= MinValuesForRatio;
        if (ex != ey) {
            return ex;
        }
        if (rx != ry) {
            return rx > ry;
        }
        if (x.primes != y.primes) {
            return x.primes > y.primes;
        }
        break;
    }
    case LineSort::Constant:
        if (x.constant.C != y.constant.C) {
            return x.constant.C > y.constant.C;
        }
        if (x.primes != y.primes) {
            return x.primes > y.primes;
        }
        break;
    }
    if (x.values != y.values) {
        return x.values > y.values;
    }
    return tie(x) < tie(y);
}

} // namespace

void SortLines(std::vector<RankedLine>& lines, LineSort sort)
{
    std::sort(
        lines.begin(), lines.end(), [sort](const RankedLine& x, const RankedLine& y) { return Before(x, y, sort); });
}

std::vector<RankedLine> RankLines(const View& view, LineSort sort, std::size_t top)
{
    CheckView(view);
    const std::optional<Lattice> lattice = InfoOf(view.layout).lattice;
    if (!lattice) {
        throw std::invalid_argument("lines are ranked on a layout with a lattice only (square or hex)");
    }
    const std::vector<PicturePoint> points = PointsOfPicture(view, *lattice);
    const auto offset = static_cast<std::int64_t>(view.Start - 1);

    std::vector<Tally> tallies;
    std::vector<std::pair<std::int64_t, std::size_t>> order(points.size()); // (line, point)
    for (const LineDirection direction :
        {LineDirection::Horizontal, LineDirection::Vertical, LineDirection::Rising, LineDirection::Falling}) {
        const std::optional<GridPoint> step = LineStep(*lattice, direction);
        if (!step || points.empty()) {
            continue;
        }
        // The points of one line share step's cross product: sorted by it, each
        // line's points lie together.
        for (std::size_t i = 0; i < points.size(); ++i) {
            order[i] = {points[i].point.x * step->y - points[i].point.y * step->x, i};
        }
        std::sort(order.begin(), order.end());
        for (std::size_t begin = 0; begin < order.size();) {
            std::size_t end = begin + 1;
            while (end < order.size() && order[end].first == order[begin].first) {
                ++end;
            }
            const LineFormula line
                = DescribeLatticeLine(*lattice, points[order[begin].second].number, direction, view.Start);
            const auto through = offset + static_cast<std::int64_t>(LatticeIndexAt(*lattice, line.nearest));
            Tally halves[2];
            for (int h = 0; h < 2; ++h) {
                halves[h].line.polynomial = line.halves[h].numbers;
                halves[h].line.from = line.halves[h].from;
                halves[h].line.marking = Marking::Line(through, direction, *lattice);
            }
            for (std::size_t i = begin; i < end; ++i) {
                const PicturePoint& p = points[order[i].second];
                // The nearest point belongs to the first half, as the read-out's
                // expected count has it; a number before its half's first k to none.
                int h = 0;
                std::optional<std::int64_t> k = StepsAlong(line, line.halves[0], p.point);
                if (!k) {
                    h = 1;
                    k = StepsAlong(line, line.halves[1], p.point);
                }
                if (!k || *k < line.halves[h].from) {
                    continue;
                }
                Tally& t = halves[h];
                ++t.line.values;
                t.line.primes += p.prime ? 1 : 0;
                if (p.number >= 2) {
                    const double ln = std::log(static_cast<double>(p.number));
                    if (ln < CappedBelow) {
                        t.smallLogs.push_back(ln);
                    } else {
                        t.inverseLogs += 1 / ln;
                    }
                }
            }
            for (Tally& t : halves) {
                if (t.line.values > 0) {
                    SetConstant(t, 0);
                    tallies.push_back(std::move(t));
                }
            }
            begin = end;
        }
    }

    // The heads of the three orders again with the finer estimate (a list shown
    // in the window is sorted again by any of them), then in order once more.
    const auto sortTallies = [&](LineSort by) {
        std::sort(tallies.begin(), tallies.end(),
            [by](const Tally& x, const Tally& y) { return Before(x.line, y.line, by); });
    };
    for (const LineSort by : {LineSort::Primes, LineSort::Ratio, LineSort::Constant}) {
        sortTallies(by);
        const std::size_t head = std::min(tallies.size(), by == sort ? std::max(top, RefinedRows) : RefinedRows);
        for (std::size_t i = 0; i < head; ++i) {
            if (!tallies[i].refined) {
                SetConstant(tallies[i], 1);
                tallies[i].refined = true;
            }
        }
    }
    sortTallies(sort);

    std::vector<RankedLine> result;
    const std::size_t count = top == 0 ? tallies.size() : std::min(top, tallies.size());
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        result.push_back(std::move(tallies[i].line));
    }
    return result;
}

LineRanking TryRankLines(const View& view, LineSort sort, std::size_t top)
{
    LineRanking ranking;
    if (!InfoOf(view.layout).lattice) {
        ranking.problem = ViewProblem{"lines are ranked on a layout with a lattice only (square or hex)",
            "Linien gibt es nur auf einem Gitter: auf der quadratischen oder der sechseckigen Spirale"};
        return ranking;
    }
    if (std::optional<ViewProblem> problem = ProblemOf(view)) {
        ranking.problem = std::move(problem);
        return ranking;
    }
    try {
        ranking.lines = RankLines(view, sort, top);
    } catch (const ViewLimit& limit) {
        ranking.problem = ViewProblem{limit.what(), limit.German()};
    } catch (const std::exception& e) {
        ranking.problem = ViewProblem{e.what(), e.what()};
    }
    return ranking;
}

LineRanking RankLinesOfText(std::string_view text, int width, int height, LineSort sort, std::size_t top)
{
    return TryRankLines(ReadViewText(text, width, height).view, sort, top);
}

} // namespace varnik
