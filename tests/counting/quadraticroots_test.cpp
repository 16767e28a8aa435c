// The roots of quadratics modulo large primes against the values themselves and
// against the count of roots that the Legendre symbol gives (RootCount).
#include <gtest/gtest.h>

#include <primesieve.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "hardylittlewood.h"
#include "quadraticroots.h"

namespace varnik {
namespace {

struct RootsCase {
    const char* name;
    Quadratic f;
};

class QuadraticRootsOf : public testing::TestWithParam<RootsCase> { };

// For every prime just above 2^21 (where the sieve's large primes begin) and just
// below 2^42 (its largest): each root r gives f(r) = 0 mod p, no root twice, and as
// many roots as RootCount finds by the Legendre symbol.
TEST_P(QuadraticRootsOf, AreRootsAndAllOfThem)
{
    const Quadratic& f = GetParam().f;
    ASSERT_TRUE(QuadraticRoots::Takes(f));
    const QuadraticRoots roots(f);
    for (const auto& [low, high] : {std::pair<std::uint64_t, std::uint64_t>{std::uint64_t{1} << 21, (std::uint64_t{1} << 21) + 30000},
             {(std::uint64_t{1} << 42) - 3000, (std::uint64_t{1} << 42)}}) {
        std::vector<std::uint64_t> primes;
        primesieve::generate_primes(low, high, &primes);
        std::erase_if(primes, [&](std::uint64_t p) { return f.a % static_cast<std::int64_t>(p) == 0; });
        std::vector<PrimeRoot> found;
        roots.Append(primes.data(), primes.size(), found);
        std::sort(found.begin(), found.end(), [](const PrimeRoot& x, const PrimeRoot& y) {
            return x.p != y.p ? x.p < y.p : x.r < y.r;
        });
        std::size_t at = 0;
        for (const std::uint64_t p : primes) {
            std::uint64_t count = 0;
            for (; at < found.size() && found[at].p == p; ++at, ++count) {
                const auto r = static_cast<Int128>(found[at].r);
                const auto prime = static_cast<Int128>(p);
                ASSERT_LT(found[at].r, p);
                ASSERT_EQ(((f.a * r % prime * r + f.b * r + f.c) % prime + prime) % prime, 0)
                    << "r = " << found[at].r << " mod " << p;
                ASSERT_TRUE(count == 0 || found[at].r != found[at - 1].r) << "root twice mod " << p;
            }
            ASSERT_EQ(count, RootCount(f, p)) << "mod " << p;
        }
        EXPECT_EQ(at, found.size()) << "roots of primes not asked for";
    }
}

INSTANTIATE_TEST_SUITE_P(QuadraticRoots, QuadraticRootsOf,
    testing::ValuesIn(std::vector<RootsCase>{
        {"KSquaredPlusOne", {1, 0, 1}},                      // D = -4: p = 1 mod 4 only
        {"TwoKSquaredMinusOne", {2, 0, -1}},                 // D = 8: p = +-1 mod 8
        {"KSquaredPlusTwo", {1, 0, 2}},                      // D = -8 = -2 * 2^2
        {"FourKSquaredPlusOne", {4, 0, 1}},                  // D = -16 = -(4^2)
        {"Euler", {1, 1, 41}},                               // D = -163
        {"SquareSpiralDiagonal", {4, -2, 41}},               // 4k^2 + bk + c
        {"LeadingCoefficientAbove1", {7, 3, -5}},
        {"FallingParabola", {-3, 5, 100003}},
        {"DiscriminantAPrimeAmongThem", {1, 1, 524303}},     // D = -2097211, a prime just above 2^21
        {"DiscriminantBeyondTheTable", {1, 0, -1'000'000}},  // |D| = 4 * 10^6: Jacobi symbols, no table
        {"SquareDiscriminant", {1, 7, 12}},                  // (k + 3)(k + 4): two roots for every p
    }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace varnik
