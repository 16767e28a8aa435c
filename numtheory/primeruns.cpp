// Which numbers of a run of consecutive numbers are prime, anywhere below 2^64.
#include "primeruns.h"

#include <algorithm>
#include <span>

#include "primality.h"
#include "sievingprimes.h"

namespace varnik {

namespace {

constexpr std::uint32_t SieveLimit = 1U << 16;
// The sieve's bound per number of the run: measured best for runs of some hundreds
// of numbers near 10^12 to 10^18 (varnik-bench, BM_ViewPrimeFlags).
constexpr std::uint64_t BoundPerNumber = 4;

// The odd primes below SieveLimit, in increasing order: the shared list of sieving
// primes from 3 on.
std::span<const std::uint32_t> OddSmallPrimes()
{
    const std::vector<std::uint32_t>& primes = SmallPrimes();
    const auto end = std::lower_bound(primes.begin(), primes.end(), SieveLimit);
    return {primes.data() + 1, static_cast<std::size_t>(end - primes.begin()) - 1};
}

} // namespace

void PrimeFlagsOfRun(std::uint64_t first, std::size_t count, std::vector<std::uint8_t>& flags)
{
    flags.assign(count, 1);
    if (count == 0) {
        return;
    }
    const std::uint64_t last = first + (count - 1);
    // Only the even numbers' flags are known without work: 2 is the one even prime.
    for (std::uint64_t n = first + (first & 1); n <= last && n >= first; n += 2) {
        flags[n - first] = n == 2;
    }
    for (std::uint64_t n = first; n <= std::min<std::uint64_t>(last, 1); ++n) {
        flags[n - first] = 0; // 0 and 1
    }
    // Crossing out costs one remainder per small prime and a step per multiple; a
    // longer run pays for more small primes, a short one leaves more to the full test.
    const std::uint64_t bound = std::clamp<std::uint64_t>(BoundPerNumber * count, 256, SieveLimit);
    for (const std::uint32_t p : OddSmallPrimes()) {
        if (p >= bound) {
            break;
        }
        const std::uint64_t square = std::uint64_t{p} * p;
        if (square > last) {
            break; // every composite of the run has a prime factor below p
        }
        // The first multiple of p in the run that is at least p^2: p itself stays prime.
        std::uint64_t multiple = first <= square ? square : first + (p - first % p) % p;
        if ((multiple & 1) == 0) {
            multiple += p; // the even multiples are out already
        }
        for (; multiple <= last && multiple >= first; multiple += 2 * std::uint64_t{p}) {
            flags[multiple - first] = 0;
        }
    }
    // Below bound^2 the sieve alone decides; above it the survivors take the full test.
    const std::uint64_t decided = bound * bound;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t n = first + i;
        if (flags[i] != 0 && n >= decided) {
            flags[i] = IsPrimeWithoutSmallFactors(n) ? 1 : 0;
        }
    }
}

} // namespace varnik
