// The quadratics of a search space richest in primes: the largest Hardy–Littlewood
// constants, found by a sieve over the parameters that estimates every C and the
// ten-digit C of the few that can still be among the best.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "hardylittlewood.h"
#include "polynomial.h"
#include "searchspace.h"

namespace varnik {

struct RichPolynomial {
    std::vector<std::int64_t> values; // the parameters, in the order of the form's letters
    Quadratic f;
    HardyLittlewood constant; // C to about ten digits, or 0 with the reason
};

// The order of a result: the larger C first, then the smaller parameters (compared one
// after the other in the order of the letters).
bool RicherFirst(const RichPolynomial& x, const RichPolynomial& y);

struct SearchStatistics {
    std::int64_t quadratics = 0;       // polynomials estimated; those whose k^2 coefficient is 0 are left out
    std::int64_t estimatedAgain = 0;   // estimated again with the primes below EstimateBounds[1], [2]
    std::int64_t computed = 0;         // whose ten-digit C was computed
    double largestDeviation = 0;       // the largest |ln C - estimate| among those, against EstimateMargins[2]
};

struct SearchResult {
    std::vector<RichPolynomial> richest;
    SearchStatistics statistics;
};

// The estimate of ln C: the sum of ln((1 - omega(p)/p) / (1 - 1/p)) over the primes below
// a bound, first below EstimateBounds[0] by the sieve, then up to [1] and [2] for the
// polynomials still in the running. Left out, the product's tail is ln C minus the sum;
// over p >= P it behaves like a sum of +-1/p with random signs (chi_d(p) of the field's
// character), so it spreads as sqrt(sum 1/p^2) = 1/sqrt(P ln P), and EstimateMargins
// are 7 times that: the largest tail in bench/polynomialsearch_bench.cpp's sample of 300
// was 3.1 times, the root mean square 0.8 to 1 (bench/README.md). It is a heuristic, as
// the conjecture is: no finite product bounds C, but a tail past 7 spreads is as rare
// as a normal variable past 7 standard deviations, and every search reports the largest
// deviation its ten-digit constants met.
inline constexpr std::uint32_t EstimateBounds[3] = {1U << 9, 1U << 12, 1U << 17};
extern const double EstimateMargins[3];

// The estimate of ln C over the primes below EstimateBounds[level], one polynomial at a
// time (about 40 ns a prime); -infinity for a fixed prime divisor among them.
double EstimateLogC(const Quadratic& f, int level);

// The sieve's estimate (the primes below EstimateBounds[0]) of every polynomial of range,
// in index order; NaN where the k^2 coefficient is 0. For the tests and benchmarks: the
// search sieves the same way on every thread.
std::vector<float> SieveEstimates(const SearchSpace& space, IndexRange range);

// The most polynomials a search reports.
inline constexpr int MaxTop = 1000;

// The top (1 <= top <= MaxTop) polynomials of range with the largest C, in the order of
// RicherFirst, on up to threads threads (see ThreadTeam). Of polynomials with the same
// values up to a shift or mirror of k (ShiftClassOf), only the one with the smallest
// parameters counts; a polynomial whose k^2 coefficient is 0 is left out (a line's C
// counts primes on another scale). Polynomials with C = 0 (a fixed prime divisor, a
// square discriminant) come last, when fewer than top have C > 0. With keepTies, those
// whose C equals the last one's are kept too, so that parts merge exactly.
//
// How: the sieve runs along one parameter (SearchSpace::Sieved): for each prime p below
// EstimateBounds[0], omega(p) depends on that parameter mod p only, so a table of its
// ln factor over one period, repeated, is added onto a block of estimates, as a prime
// sieve crosses off. A polynomial whose estimate plus its margin reaches the bar (the
// top-th largest estimate minus margin of those kept) is estimated again with the primes
// up to EstimateBounds[1]; those still within reach at the end, again up to [2], and
// then HardyLittlewoodConstant, the best first, until the ten-digit C of the top ones
// is known and no other can reach them. About 26 ns a polynomial on one thread for the
// sieve, and 65 to 80 ms for each ten-digit C (some top + 10 of them).
// progress gets the share done, 0 to 1, on the calling thread.
SearchResult SearchRichest(const SearchSpace& space, IndexRange range, int top, int threads,
    const std::function<void(double)>& progress = nullptr, bool keepTies = false);

// The richest top of several lists, such as the parts of one search (each searched with
// keepTies): one polynomial of each shift class (the smallest parameters), in the order of
// RicherFirst, ties with the last kept when keepTies.
std::vector<RichPolynomial> MergeRichest(std::vector<RichPolynomial> all, int top, bool keepTies = false);

} // namespace varnik
