// Primality proofs from a factored part of n - 1, against the strong tests proven
// below 3.3 * 10^24 and known pseudoprimes; the split of f(k) - 1 into linear factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "factors.h"
#include "pocklington.h"
#include "primality.h"

namespace varnik {
namespace {

bool HasFactorBelow100(UInt128 n)
{
    for (std::uint64_t p = 2; p < 100; ++p) {
        if (n % p == 0) {
            return true;
        }
    }
    return false;
}

// The prime powers of k^2 (k >= 2), from the factors of k.
std::vector<PrimePower> FactorsOfSquare(std::uint64_t k)
{
    std::vector<PrimePower> factors = Factorise(k);
    for (PrimePower& power : factors) {
        power.exponent *= 2;
    }
    return factors;
}

// Multiplies number's prime powers into factors.
void MultiplyFactors(std::vector<PrimePower>& factors, std::uint64_t number)
{
    for (const PrimePower& power : Factorise(number)) {
        const auto known
            = std::find_if(factors.begin(), factors.end(), [&](const PrimePower& p) { return p.prime == power.prime; });
        if (known != factors.end()) {
            known->exponent += power.exponent;
        } else {
            factors.push_back(power);
        }
    }
}

// k^2 + 1 and 2k^2 - 1 near k = 10^12 (values to 2 * 10^24), n - 1 factored from k:
// every verdict equals IsPrime128's, and every one is a verdict, none Undecided.
TEST(ProvePrime, AgreesWithStrongTestsNearTenTo24)
{
    std::mt19937_64 random(31);
    int primes = 0;
    int composites = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::uint64_t k = 999'000'000'000 + random() % 1'000'000'000;
        const bool plusOne = i % 2 == 0;
        const UInt128 n = plusOne ? static_cast<UInt128>(k) * k + 1 : 2 * static_cast<UInt128>(k) * k - 1;
        if (HasFactorBelow100(n)) {
            continue;
        }
        std::vector<PrimePower> factors;
        if (plusOne) {
            factors = FactorsOfSquare(k); // n - 1 = k^2
        } else {
            factors = {{2, 1}}; // n - 1 = 2 (k - 1)(k + 1)
            MultiplyFactors(factors, k - 1);
            MultiplyFactors(factors, k + 1);
        }
        const Primality verdict = ProvePrime(n, factors);
        ASSERT_NE(verdict, Primality::Undecided) << k;
        const bool prime = IsPrime128(n);
        ASSERT_EQ(verdict == Primality::Prime, prime) << k << (plusOne ? "^2 + 1" : ": 2k^2 - 1");
        (prime ? primes : composites) += 1;
    }
    EXPECT_GT(primes, 100); // both kinds seen in numbers
    EXPECT_GT(composites, 1000);
}

// The Fermat numbers 2^32 + 1 = 641 * 6700417 and 2^64 + 1 = 274177 * 67280421310721
// pass Fermat's test to base 2 (2^(n-1) = 1 mod n), and n - 1 = (2^16)^2, (2^32)^2
// is all powers of 2: a proof that trusted base 2 would call them prime.
TEST(ProvePrime, RefusesFermatPseudoprimes)
{
    EXPECT_EQ(ProvePrime((UInt128{1} << 32) + 1, std::vector<PrimePower>{{2, 32}}), Primality::Composite);
    EXPECT_EQ(ProvePrime((UInt128{1} << 64) + 1, std::vector<PrimePower>{{2, 64}}), Primality::Composite);
}

// Chernick's Carmichael numbers (6m + 1)(12m + 1)(18m + 1), whose three factors are
// prime, pass Fermat's test to every base prime to them; n - 1 = 36m (36m^2 + 11m + 1)
// fully factored. Never called prime.
TEST(ProvePrime, RefusesCarmichaelNumbers)
{
    for (const std::uint64_t m : {1'000'051ULL, 1'000'181ULL, 1'000'621ULL}) {
        const UInt128 n = static_cast<UInt128>(6 * m + 1) * (12 * m + 1) * (18 * m + 1);
        std::vector<PrimePower> factors = Factorise(36 * m);
        MultiplyFactors(factors, 36 * m * m + 11 * m + 1);
        EXPECT_NE(ProvePrime(n, factors), Primality::Prime) << m;
    }
}

// Undecided, for the caller to settle, when the factors given stay below n^(1/3).
TEST(ProvePrime, UndecidedWithTooFewFactors)
{
    const std::uint64_t k = 999'999'999'886; // k^2 + 1 is prime (IsPrime128 below)
    const UInt128 n = static_cast<UInt128>(k) * k + 1;
    ASSERT_TRUE(IsPrime128(n));
    EXPECT_EQ(ProvePrime(n, std::vector<PrimePower>{{2, 4}}), Primality::Undecided);
    EXPECT_EQ(ProvePrime(n, std::vector<PrimePower>{}), Primality::Undecided);
    EXPECT_EQ(ProvePrime(n, FactorsOfSquare(k)), Primality::Prime);
}

struct SplitCase {
    Quadratic f;
    bool splits;
};

// f(k) - 1 = content * factored(k) * other(k) at every k tried, factored the one with
// the larger alpha; none where f(k) - 1 has no rational roots.
TEST(SplitOfValueMinusOne, SplitsWhereTheDiscriminantIsASquare)
{
    const std::vector<SplitCase> cases{
        {{1, 0, 1}, true},    // k^2
        {{2, 0, -1}, true},   // 2 (k - 1)(k + 1)
        {{4, -2, 1}, true},   // 2k (2k - 1)
        {{4, 0, 1}, true},    // 4 k^2
        {{6, 5, 2}, true},    // (2k + 1)(3k + 1)
        {{-3, 10, -6}, true}, // -(3k - 7)(k - 1)
        {{1, 1, 41}, false},  // k^2 + k + 40
        {{4, 2, 1}, true},    // 2k (2k + 1)
        {{4, 4, 3}, false},   // 4k^2 + 4k + 2
        {{0, 3, 1}, false},   // linear
    };
    for (const SplitCase& c : cases) {
        const auto split = SplitOfValueMinusOne(c.f);
        ASSERT_EQ(split.has_value(), c.splits) << FormatPolynomial(c.f);
        if (!split) {
            continue;
        }
        EXPECT_GE(split->factored.alpha, split->other.alpha);
        EXPECT_GT(split->other.alpha, 0);
        for (const std::int64_t k : {0, 1, 2, 17, 1'000'000'007}) {
            const Int128 value = (static_cast<Int128>(c.f.a) * k + c.f.b) * k + c.f.c;
            EXPECT_TRUE(value - 1 == split->content * split->factored.At(k) * split->other.At(k))
                << FormatPolynomial(c.f) << " at k = " << k;
        }
    }
}

} // namespace
} // namespace varnik
