// The polynomial sieve itself: a range of k crossed off window by window by the roots
// of f modulo every prime up to the plan's bound, and its primes counted.
#pragma once

#include <cstdint>
#include <functional>

#include "polynomial.h"
#include "polynomialvalues.h"
#include "sievedblock.h"
#include "sieveplan.h"

namespace varnik {

// The values of f over range that are at least 2, and how many of them are prime,
// sieved as plan says on threads threads (1 to MostSieveThreads; the result is the
// same for any count). The primes below 2^21 keep their roots and cross off block by
// block (SieveBlockK k, in the cache); the larger ones come in rounds from
// libprimesieve, their roots found on all threads and crossed off by each thread in
// its own slice of the window, again in each window. progress is called on the
// calling thread with the share done, 0 to 1.
BlockCount SieveWindows(const Quadratic& f, KRange range, int threads, const SievePlan& plan,
    const std::function<void(double)>& progress);

} // namespace varnik
