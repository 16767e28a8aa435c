// The prime table: exactly the primes, for every size the redraw can ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "primes.h"
#include "primetable.h"
#include "spirallimits.h"
#include "primetable.h"

namespace varnik {
namespace {

using test::IsPrimeByTrialDivision;

void ExpectExactlyThePrimes(const TPrimeTable& IsPrime, std::int32_t MaxNumber)
{
    ASSERT_EQ(IsPrime.size(), static_cast<std::size_t>(MaxNumber) + 1);
    for (std::int32_t n = 1; n <= MaxNumber; ++n) {
        ASSERT_EQ(IsPrime[n] != 0, IsPrimeByTrialDivision(n)) << "entry " << n << " of a table up to " << MaxNumber;
    }
}

// Every small size, so each end of a sieving pass and each square of a prime
// (49, 121, 169, ...) falls on the table's last entry at least once.
TEST(PrimeTable, EverySmallSizeHoldsExactlyThePrimes)
{
    TPrimeTable IsPrime;
    for (std::int32_t MaxNumber = 6; MaxNumber <= 1000; ++MaxNumber) {
        FillPrimeTable(IsPrime, MaxNumber);
        ExpectExactlyThePrimes(IsPrime, MaxNumber);
    }
}

TEST(PrimeTable, LargestWindowTableHoldsExactlyThePrimes)
{
    const std::int32_t MaxNumber = CalcMaxNumber(2, 2500);
    TPrimeTable IsPrime;
    FillPrimeTable(IsPrime, MaxNumber);
    ExpectExactlyThePrimes(IsPrime, MaxNumber);
}

// pi(10^k), the number of primes up to 10^k, from the published tables.
TEST(PrimeTable, CountsMatchPublishedPrimeCounts)
{
    const std::pair<std::int32_t, std::int64_t> counts[] = {
        {10, 4},
        {100, 25},
        {1'000, 168},
        {10'000, 1'229},
        {100'000, 9'592},
        {1'000'000, 78'498},
        {10'000'000, 664'579},
    };
    TPrimeTable IsPrime;
    for (const auto& [limit, primes] : counts) {
        FillPrimeTable(IsPrime, limit);
        EXPECT_EQ(std::count(IsPrime.begin() + 1, IsPrime.end(), 1), primes) << "primes up to " << limit;
    }
}

TEST(PrimeTable, RefusesATableTooSmallForTheFirstPass)
{
    TPrimeTable IsPrime;
    EXPECT_THROW(FillPrimeTable(IsPrime, 5), std::invalid_argument);
    EXPECT_THROW(FillPrimeTable(IsPrime, -1), std::invalid_argument);
}

} // namespace
} // namespace varnik
