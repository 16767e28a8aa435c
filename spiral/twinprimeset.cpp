// The twin primes.
#include "twinprimeset.h"

#include "primality.h"
#include "primebits.h"

namespace varnik {

bool TwinPrimeSet::Contains(std::uint64_t n) const
{
    return IsPrime64(n) && ((n >= 2 && IsPrime64(n - 2)) || (n <= UINT64_MAX - 2 && IsPrime64(n + 2)));
}

NumberClasses TwinPrimeSet::ClassesUpTo(std::int64_t end, int threads) const
{
    const TPrimeBits primes(end + 2, threads);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(end) + 1, 0);
    for (std::int64_t n = 3; n <= end; ++n) {
        if (primes[n] && (primes[n - 2] || primes[n + 2])) {
            indices[static_cast<std::size_t>(n)] = BlueIndex;
        }
    }
    return NumberClasses(std::move(indices));
}

} // namespace varnik
