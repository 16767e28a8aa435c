// The primes up to a bound, made a segment at a time.
#include "sievingprimes.h"

#include <algorithm>

namespace varnik {

// Entry i stands for 2i + 3, so a step of p entries is a step of 2p in numbers. Crossing out
// starts at p^2, as smaller multiples have a smaller factor: limit 10 gives the entries 3, 5, 7,
// 9, and p = 3 starts at entry 3, the 9.
std::vector<std::uint32_t> PrimesUpTo(std::uint32_t limit)
{
    std::vector<std::uint32_t> primes;
    if (limit < 2) {
        return primes;
    }
    primes.push_back(2);
    const std::uint64_t odds = (static_cast<std::uint64_t>(limit) - 1) / 2; // 3, 5, ..., limit: 2i + 3 is entry i
    std::vector<std::uint8_t> composite(odds, 0);
    for (std::uint64_t i = 0; i < odds; ++i) {
        if (composite[i] != 0) {
            continue;
        }
        const std::uint64_t p = 2 * i + 3;
        primes.push_back(static_cast<std::uint32_t>(p));
        for (std::uint64_t j = (p * p - 3) / 2; j < odds; j += p) {
            composite[j] = 1;
        }
    }
    return primes;
}

const std::vector<std::uint32_t>& SmallPrimes()
{
    // The static is initialised once even when several threads call first; the others wait for it.
    static const std::vector<std::uint32_t> primes = PrimesUpTo((1U << 18) - 1);
    return primes;
}

void PrimesBetween(std::uint64_t low, std::uint64_t high, const std::vector<std::uint32_t>& basePrimes,
    std::vector<std::uint64_t>& primes)
{
    constexpr std::uint64_t SegmentOdds = 1 << 18;
    if (low <= 2 && high > 2) {
        primes.push_back(2);
    }
    std::uint64_t first = std::max<std::uint64_t>(low, 3) | 1; // the first odd number
    std::vector<std::uint8_t> composite(SegmentOdds);
    while (first < high) {
        // high itself stays out: first 11 and high 20 or 21 both give 5 entries, 11 to 19.
        const std::uint64_t odds = std::min(SegmentOdds, (high - first + 1) / 2); // first + 2i for i < odds
        const std::uint64_t last = first + 2 * (odds - 1);
        std::fill_n(composite.begin(), odds, 0);
        for (std::size_t i = 1; i < basePrimes.size(); ++i) {
            const std::uint64_t p = basePrimes[i];
            if (p * p > last) {
                break;
            }
            // The first odd multiple of p that is at least first and at least p^2.
            std::uint64_t multiple = std::max(p * p, (first + p - 1) / p * p);
            // Only the rounded-up multiple can be even: first 101 and p 3 give 102, moved on to
            // 105, entry 2.
            if ((multiple & 1) == 0) {
                multiple += p;
            }
            for (std::uint64_t j = (multiple - first) / 2; j < odds; j += p) {
                composite[j] = 1;
            }
        }
        for (std::uint64_t i = 0; i < odds; ++i) {
            if (composite[i] == 0) {
                primes.push_back(first + 2 * i);
            }
        }
        // Compared as a distance, so that first is not moved past high, where it could wrap round
        // near 2^64.
        if (high - first <= 2 * odds) {
            break;
        }
        first += 2 * odds;
    }
}

} // namespace varnik
