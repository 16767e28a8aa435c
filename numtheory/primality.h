// Whether a number below 2^64 is prime, exactly and fast.
#pragma once

#include <cstdint>

#include "int128.h"

namespace varnik {

// Whether n is prime, for every n below 2^64: trial division by the primes below
// 50, then strong probable-prime tests (Miller-Rabin) to bases that are proven to
// leave no composite below the number's bound. Below 2^64 seven bases suffice
// (the set found by J. Sinclair); smaller numbers need fewer. About 2 microseconds
// for a prime near 2^64, far less for most composites, which fail the first base.
bool IsPrime64(std::uint64_t n);

// Whether n is prime, for n below 2^127: IsPrime64 below 2^64; above it, trial
// division by the primes below 50, then strong probable-prime tests in 128-bit
// Montgomery arithmetic to the 13 prime bases 2 to 41, which leave no composite below
// 3 317 044 064 679 887 385 961 981 (J. Sorenson and J. Webster, "Strong pseudoprimes
// to twelve prime bases", Math. Comp. 86 (2017)). Above that bound no base set is
// proven: the bases 43 to 71 are added, and a composite passing all 20 is unknown but
// not ruled out. Some 30 microseconds for a prime near 2^80, more near 2^127.
bool IsPrime128(UInt128 n);

// IsPrime64 for an odd n above 2500 that has no prime factor below 50 (as the
// run sieve's survivors have none): the strong probable-prime tests alone.
bool IsPrimeWithoutSmallFactors(std::uint64_t n);

// The strong probable-prime test alone for odd n > 2 and n not dividing base:
// true when n passes to base a. Exposed for the tests of the base sets.
bool IsStrongProbablePrime(std::uint64_t n, std::uint64_t base);

} // namespace varnik
