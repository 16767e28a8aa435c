// Primality of any 64-bit number and the prime flags of runs, against a sieve,
// trial division and published primes and pseudoprimes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "primality.h"
#include "primeruns.h"
#include "primes.h"

namespace varnik {
namespace {

constexpr std::uint64_t TwoTo64Minus(std::uint64_t k) { return 0 - k; }

// The sieve of Eratosthenes, as plain as it gets.
std::vector<std::uint8_t> PlainSieve(std::size_t limit)
{
    std::vector<std::uint8_t> prime(limit, 1);
    prime[0] = prime[1] = 0;
    for (std::size_t p = 2; p * p < limit; ++p) {
        if (prime[p] != 0) {
            for (std::size_t q = p * p; q < limit; q += p) {
                prime[q] = 0;
            }
        }
    }
    return prime;
}

TEST(IsPrime64, AgreesWithASieveBelowTenMillion)
{
    constexpr std::size_t Limit = 10'000'000;
    const std::vector<std::uint8_t> sieve = PlainSieve(Limit);
    for (std::uint64_t n = 0; n < Limit; ++n) {
        ASSERT_EQ(IsPrime64(n), sieve[n] != 0) << n;
    }
}

TEST(PrimeFlagsOfRun, AgreesWithASieveBelowTenMillion)
{
    // Runs of awkward lengths and starts, so that every run's edges and the small
    // primes inside the first runs are covered.
    constexpr std::size_t Limit = 10'000'000;
    const std::vector<std::uint8_t> sieve = PlainSieve(Limit);
    std::vector<std::uint8_t> flags;
    for (const std::size_t length : {1U, 7U, 540U, 65'537U}) {
        const std::size_t end = length < 10 ? Limit / 100 : Limit; // short runs cost a call per few numbers
        for (std::uint64_t first = 0; first + length <= end; first += length) {
            PrimeFlagsOfRun(first, length, flags);
            for (std::size_t i = 0; i < length; ++i) {
                ASSERT_EQ(flags[i], sieve[first + i]) << first + i << " in a run of " << length;
            }
        }
    }
}

TEST(PrimeFlagsOfRun, AgreesWithTrialDivisionNearTenToTheTwelve)
{
    for (const std::uint64_t first : {999'999'999'000ULL, 1'000'000'000'000ULL - 1}) {
        std::vector<std::uint8_t> flags;
        PrimeFlagsOfRun(first, 1'000, flags);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            ASSERT_EQ(flags[i] != 0, test::IsPrimeByTrialDivision(static_cast<std::int64_t>(first + i))) << first + i;
        }
    }
}

// Runs far out: the flags agree with the test of single numbers, and the runs hold
// exactly the published primes.
struct FarRun {
    const char* name;
    std::uint64_t first;
    std::uint64_t count;
    std::vector<std::uint64_t> primes; // all primes of the run
};

class FarRuns : public testing::TestWithParam<FarRun> {};

TEST_P(FarRuns, HoldExactlyThePublishedPrimes)
{
    const FarRun& run = GetParam();
    std::vector<std::uint8_t> flags;
    PrimeFlagsOfRun(run.first, run.count, flags);
    std::vector<std::uint64_t> found;
    for (std::uint64_t i = 0; i < run.count; ++i) {
        ASSERT_EQ(flags[i] != 0, IsPrime64(run.first + i)) << run.first + i;
        if (flags[i] != 0) {
            found.push_back(run.first + i);
        }
    }
    EXPECT_EQ(found, run.primes);
}

// The smallest primes above 10^12, 10^15 and 10^18 and the largest below 10^18 and 2^64.
INSTANTIATE_TEST_SUITE_P(Published, FarRuns,
    testing::Values(FarRun{"AboveTenToTheTwelve", 1'000'000'000'000ULL, 40, {1'000'000'000'039ULL}},
        FarRun{"AboveTenToTheFifteen", 1'000'000'000'000'000ULL, 38, {1'000'000'000'000'037ULL}},
        FarRun{"AroundTenToTheEighteen", 1'000'000'000'000'000'000ULL - 11, 15,
            {1'000'000'000'000'000'000ULL - 11, 1'000'000'000'000'000'000ULL + 3}},
        FarRun{"BelowTwoToTheSixtyFour", TwoTo64Minus(364), 364,
            {TwoTo64Minus(363), TwoTo64Minus(353), TwoTo64Minus(323), TwoTo64Minus(279), TwoTo64Minus(257),
                TwoTo64Minus(189), TwoTo64Minus(179), TwoTo64Minus(95), TwoTo64Minus(83), TwoTo64Minus(59)}}),
    [](const testing::TestParamInfo<FarRun>& info) { return info.param.name; });

// Composites that fool weaker tests, and primes next to them.
struct HardCase {
    const char* name;
    std::uint64_t n;
    bool prime;
};

class HardCases : public testing::TestWithParam<HardCase> {};

TEST_P(HardCases, AreTold)
{
    EXPECT_EQ(IsPrime64(GetParam().n), GetParam().prime);
    std::vector<std::uint8_t> flags;
    PrimeFlagsOfRun(GetParam().n - 2, 5, flags);
    EXPECT_EQ(flags[2] != 0, GetParam().prime);
}

INSTANTIATE_TEST_SUITE_P(Published, HardCases,
    testing::Values(HardCase{"StrongPseudoprimeToBase2", 2'047, false},
        HardCase{"StrongPseudoprimeToBases2And3", 1'373'653, false},
        HardCase{"StrongPseudoprimeToBases2To5", 25'326'001, false},
        HardCase{"StrongPseudoprimeToBases2To7", 3'215'031'751ULL, false},
        HardCase{"StrongPseudoprimeToBases2And7And61", 4'759'123'141ULL, false},
        HardCase{"StrongPseudoprimeToBases2To13", 3'474'749'660'383ULL, false},
        HardCase{"StrongPseudoprimeToBases2To23", 3'825'123'056'546'413'051ULL, false},
        HardCase{"Carmichael561", 561, false}, HardCase{"Carmichael8911", 8'911, false},
        HardCase{"SquareOfLargestThirtyTwoBitPrime", 4'294'967'291ULL * 4'294'967'291ULL, false},
        HardCase{"ProductOfTwoThirtyTwoBitPrimes", 4'294'967'291ULL * 4'294'967'279ULL, false},
        HardCase{"LargestPrimeBelowTwoToTheSixtyFour", TwoTo64Minus(59), true},
        HardCase{"MersennePrime61", (1ULL << 61) - 1, true}, HardCase{"MersenneComposite59", (1ULL << 59) - 1, false}),
    [](const testing::TestParamInfo<HardCase>& info) { return info.param.name; });

TEST(IsPrime64, LargeCarmichaelNumbersAreComposite)
{
    // (6k + 1)(12k + 1)(18k + 1) is a Carmichael number whenever its three factors
    // are prime (Chernick); the first few such k above 10^5, found by trial division.
    int found = 0;
    for (std::int64_t k = 100'000; found < 5; ++k) {
        if (test::IsPrimeByTrialDivision(6 * k + 1) && test::IsPrimeByTrialDivision(12 * k + 1)
            && test::IsPrimeByTrialDivision(18 * k + 1)) {
            const auto n = static_cast<std::uint64_t>(6 * k + 1) * (12 * k + 1) * (18 * k + 1);
            EXPECT_FALSE(IsPrime64(n)) << n;
            ++found;
        }
    }
}

TEST(IsStrongProbablePrime, HardCasesReallyFoolTheirBases)
{
    // Each fools every base up to its bound, so the base sets must not stop there.
    for (const std::uint64_t base : {2, 3, 5, 7, 11, 13, 17, 19, 23}) {
        EXPECT_TRUE(IsStrongProbablePrime(3'825'123'056'546'413'051ULL, base)) << base;
    }
    for (const std::uint64_t base : {2, 7, 61}) {
        EXPECT_TRUE(IsStrongProbablePrime(4'759'123'141ULL, base)) << base;
    }
}

} // namespace
} // namespace varnik
