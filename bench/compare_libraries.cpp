// Our number theory beside FLINT's and primesieve's on the work the views do:
// whether numbers near 10^18 are prime, the primes of a view's runs, the factors
// of the hardest 64-bit numbers, and the sieving primes of a long --count-k. Built
// and run by compare_libraries.sh, by hand; the program itself needs neither library.
#include <flint/ulong_extras.h>
#include <primesieve.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "factors.h"
#include "primality.h"
#include "primeruns.h"
#include "sievingprimes.h"

namespace {

template <typename Work> double Milliseconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    const std::uint64_t far = 999'999'999'500'000'001ULL;
    constexpr int Numbers = 1'000'000;
    long ours = 0;
    long theirs = 0;
    const double oursTest = Milliseconds([&] {
        for (int i = 0; i < Numbers; ++i) {
            ours += varnik::IsPrime64(far + i);
        }
    });
    const double flintTest = Milliseconds([&] {
        for (int i = 0; i < Numbers; ++i) {
            theirs += n_is_prime(far + i);
        }
    });
    std::printf("primality of 10^6 numbers near 10^18: IsPrime64 %.0f ms, FLINT n_is_prime %.0f ms (%ld, %ld primes)\n",
        oursTest, flintTest, ours, theirs);

    // A view of 3840 x 2160 at spacing 2: 962 runs of 542 consecutive numbers.
    constexpr int Runs = 962;
    constexpr int Length = 542;
    std::vector<std::uint8_t> flags;
    long runPrimes = 0;
    const double oursRuns = Milliseconds([&] {
        for (int r = 0; r < Runs; ++r) {
            varnik::PrimeFlagsOfRun(far + std::uint64_t{4'000'000'000} * r, Length, flags);
            for (const std::uint8_t f : flags) {
                runPrimes += f;
            }
        }
    });
    long sievePrimes = 0;
    const double primesieveRuns = Milliseconds([&] {
        for (int r = 0; r < 20; ++r) { // each run sieves by every prime up to 10^9: a few only
            const std::uint64_t low = far + std::uint64_t{4'000'000'000} * r;
            sievePrimes += static_cast<long>(primesieve::count_primes(low, low + Length - 1));
        }
    });
    long flintPrimes = 0;
    const double flintRuns = Milliseconds([&] {
        for (int r = 0; r < Runs; ++r) {
            for (int i = 0; i < Length; ++i) {
                flintPrimes += n_is_prime(far + std::uint64_t{4'000'000'000} * r + i);
            }
        }
    });
    std::printf("a view's runs (%d of %d numbers near 10^18): PrimeFlagsOfRun %.0f ms, FLINT n_is_prime per number %.0f ms"
                " (%ld, %ld primes), primesieve count_primes %.0f ms for 20 runs alone\n",
        Runs, Length, oursRuns, flintRuns, runPrimes, flintPrimes, primesieveRuns);

    const std::uint64_t semiprimes[] = {4'294'967'291ULL * 4'294'967'279ULL, 4'294'967'231ULL * 4'294'967'197ULL,
        4'294'967'189ULL * 4'294'967'161ULL};
    constexpr int Rounds = 100;
    std::size_t found = 0;
    const double oursFactor = Milliseconds([&] {
        for (int i = 0; i < Rounds; ++i) {
            found += varnik::Factorise(semiprimes[i % 3]).size();
        }
    });
    const double flintFactor = Milliseconds([&] {
        for (int i = 0; i < Rounds; ++i) {
            n_factor_t factors;
            n_factor_init(&factors);
            n_factor(&factors, semiprimes[i % 3], 0);
            found += static_cast<std::size_t>(factors.num);
        }
    });
    std::printf("factorising a product of two 32-bit primes: Factorise %.3f ms, FLINT n_factor %.3f ms each (%zu)\n",
        oursFactor / Rounds, flintFactor / Rounds, found);

    // The sieving primes of --count-k for k^2 + 1 up to 10^10 (primes to 10^10), in the
    // rounds of 2^24 numbers the polynomial sieve takes them in, on one thread.
    constexpr std::uint64_t SieveBound = 10'000'000'000ULL;
    constexpr std::uint64_t Round = std::uint64_t{1} << 24;
    std::uint64_t oursCount = 0;
    const double oursSieving = Milliseconds([&] {
        const std::vector<std::uint32_t> base = varnik::PrimesUpTo(100'000);
        std::vector<std::uint64_t> primes;
        for (std::uint64_t low = 0; low < SieveBound; low += Round) {
            primes.clear();
            varnik::PrimesBetween(low, std::min(SieveBound, low + Round), base, primes);
            oursCount += primes.size();
        }
    });
    std::uint64_t theirCount = 0;
    const double primesieveSieving = Milliseconds([&] {
        std::vector<std::uint64_t> primes;
        for (std::uint64_t low = 0; low < SieveBound; low += Round) {
            primes.clear();
            primesieve::generate_primes(low, std::min(SieveBound, low + Round) - 1, &primes);
            theirCount += primes.size();
        }
    });
    std::printf("the primes below 10^10 in rounds of 2^24: PrimesBetween %.0f ms, primesieve generate_primes %.0f ms"
                " (%llu, %llu primes)\n",
        oursSieving, primesieveSieving, static_cast<unsigned long long>(oursCount),
        static_cast<unsigned long long>(theirCount));
    return 0;
}
