// The table of which numbers up to a limit are prime.
#include "primetable.h"

#include "sievingprimes.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnik {

namespace {

// The odd numbers not divisible by 3, 5, 7, 11 or 13 repeat with the period
// 2 * 3 * 5 * 7 * 11 * 13: copying that pattern crosses out the multiples of
// the smallest primes, the bulk of the work, at the speed of a memory copy.
constexpr std::array<std::int64_t, 5> PatternPrimes = {3, 5, 7, 11, 13};
constexpr std::int64_t PatternPeriod = 2 * 3 * 5 * 7 * 11 * 13;

// Segments of the table small enough to stay in the first-level cache while
// every larger prime crosses out its multiples in them.
constexpr std::int64_t SegmentSize = 32 * 1024;

constexpr std::array<std::uint8_t, PatternPeriod> MakePattern()
{
    std::array<std::uint8_t, PatternPeriod> pattern{};
    for (std::int64_t k = 1; k < PatternPeriod; k += 2) {
        pattern[static_cast<std::size_t>(k)]
            = std::none_of(PatternPrimes.begin(), PatternPrimes.end(), [k](std::int64_t p) { return k % p == 0; });
    }
    return pattern;
}

constexpr std::array<std::uint8_t, PatternPeriod> Pattern = MakePattern(); // worked out by the compiler

} // namespace

// A sieve of Eratosthenes over the odd numbers, in segments. The table holds
// exactly the primes, as crossing out from 2p in steps of p over all numbers
// would: every odd composite n has a prime factor p <= sqrt(n), and n >= p * p
// is an odd multiple of p.
void FillPrimeTable(TPrimeTable& IsPrime, std::int32_t MaxNumber)
{
    if (MaxNumber < 6) {
        throw std::invalid_argument(
            "the prime table needs at least the numbers up to 6, not " + std::to_string(MaxNumber));
    }
    const std::int64_t size = std::int64_t{MaxNumber} + 1;
    // Built from copies of the pattern, not first filled with zeros.
    IsPrime.clear();
    IsPrime.reserve(static_cast<std::size_t>(size));
    while (static_cast<std::int64_t>(IsPrime.size()) < size) {
        const std::int64_t part = std::min(PatternPeriod, size - static_cast<std::int64_t>(IsPrime.size()));
        IsPrime.insert(IsPrime.end(), Pattern.begin(), Pattern.begin() + part);
    }
    std::uint8_t* const table = IsPrime.data();
    table[1] = 0;
    table[2] = 1;
    for (const std::int64_t p : PatternPrimes) {
        if (p < size) {
            table[p] = 1;
        }
    }

    // The primes that still cross out, 17 up to the square root (from the shared list
    // of sieving primes), each with its next odd multiple to cross out, from its square.
    struct Sieving {
        std::int64_t step; // 2p: odd multiples only
        std::int64_t next;
    };
    std::vector<Sieving> sieving;
    for (const std::int64_t p : SmallPrimes()) {
        if (p * p > MaxNumber) {
            break;
        }
        if (p >= 17) {
            sieving.push_back({2 * p, p * p});
        }
    }
    for (std::int64_t low = 0; low < size; low += SegmentSize) {
        const std::int64_t high = std::min(low + SegmentSize, size);
        for (Sieving& s : sieving) {
            std::int64_t j = s.next;
            for (; j < high; j += s.step) {
                table[j] = 0;
            }
            s.next = j;
        }
    }
}

} // namespace varnik
