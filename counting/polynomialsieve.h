// How many values of a polynomial over a range of k are prime: a sieve over k by the
// roots of the polynomial modulo the primes, as the published tables are counted. The
// count joins its plan (sieveplan.h, by the cost model of sievecosts.h), the sieve of
// its windows (windowsieve.h), the survivors' proofs (sievedblock.h, survivorproofs.h)
// and the expected count (expectedcount.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "expectedcount.h"
#include "hardylittlewood.h"
#include "int128.h"
#include "polynomial.h"
#include "polynomialvalues.h"
#include "sieveplan.h" // ProvedSieveBound

namespace varnik {

// The most terms one count takes, and the memory it takes by default.
inline constexpr std::int64_t MaxCountTerms = 10'000'000'000;
inline constexpr std::size_t DefaultCountMemory = std::size_t{900} << 20; // under 1 GB with all beside the window

struct PolynomialPrimeCount {
    std::uint64_t primes = 0; // prime values
    std::uint64_t values = 0; // values of at least 2; smaller ones count in neither
    // The sum over those values of C_f / ln f(k), each at most 1 (the probability
    // of one value being prime), in units of 1e-9.
    Int128 expectedUnits = 0;
    HardyLittlewood constant;
    double Expected() const { return static_cast<double>(expectedUnits) / ExpectedUnitsPerOne; }
};

// Counts the prime values f(k) for k in range, and the number the Hardy–Littlewood
// conjecture expects, on up to threads threads (see ThreadTeam: threads that cannot
// start are left out, the result is the same for any count).
//
// The sieve: a value f(k) > p that the prime p divides is composite, and p divides
// f(k) exactly when k is a root of f mod p. So for every prime p up to S the k of
// each root r (k = r, r + p, ...) are crossed off a bit per k; with S = isqrt(max f)
// what survives is prime and no test is needed. The roots: the quadratic formula mod
// p with the square root of the discriminant by Tonelli–Shanks; one root for p
// dividing the discriminant; -c/b for p dividing a; none or every k for p dividing a
// and b; p = 2 by the two values mod 2. Values of at most S are tested one by one
// (f(k) = p itself is prime), as are values below 2 (counted in neither).
// Where isqrt(max f) exceeds max(2^16, 16 (last - first + 1)) (a range far out for its
// length), S is chosen by cost (measured per prime and per modular power): isqrt(max f)
// (at most 2^42); or that shorter bound, survivors above S^2 then tested by IsPrime64 /
// IsPrime128; or, where f(k) - 1 splits (ProvesSurvivors), the shorter bound and at most
// ProvedSieveBound, survivors above S^2 then proven prime or composite by
// SurvivorProofs, about one modular power each. The counts are the same either way.
//
// Memory: one bit per k of a window of at most 2^32 k (512 MiB) and about 40 MB
// beside it, whatever the threads; memoryBytes below that shrinks the window.
// A range longer than a window is sieved window by window, and the roots of the
// primes above 2^21 are worked out again for each window, since holding them (16
// bytes each, 7 GB for the primes below 10^10) would not fit. The primes below 2^21
// keep their roots and cross off block by block (2^21 k, 256 KiB), in the cache; the
// larger ones are taken in rounds of 2^24 numbers, their roots shared out by
// thread, and each thread crosses off in its own slice of the window.
//
// The expected count: C_f times the sum of 1 / ln f(k), by cells (ExpectedUnits).
//
// Throws std::invalid_argument when a value's size reaches 2^127 or the range has
// more than MaxCountTerms terms. progress is called on the calling thread with the
// share done, 0 to 1.
PolynomialPrimeCount CountPrimeValues(const Quadratic& f, KRange range, int threads,
    const std::function<void(double)>& progress = nullptr, std::size_t memoryBytes = DefaultCountMemory);

// The same count by testing each value (IsPrime128), for the tests.
PolynomialPrimeCount CountPrimeValuesOneByOne(const Quadratic& f, KRange range);

// The part-th (1 <= part <= parts) of parts nearly equal parts of whole, a pure
// function of its arguments so that machines that never talk agree on them. Parts meet
// at cell borders (multiples of ExpectedCellTerms, see above), so that their expected
// counts add up to the whole's exactly; every part holds at least one term when
// parts <= MostParts(whole).
KRange PartOfRange(KRange whole, std::int64_t part, std::int64_t parts);
std::int64_t MostParts(KRange whole);

// Whether f's values are even for one class of k mod 2 and odd for the other (k^2 + 1,
// 4k^2 + bk + c with b odd), and then f(2j) and f(2j + 1) as polynomials in j: a count
// of 2^20 terms or more sieves only the odd class, whose window holds twice the k, and
// finds the roots of the large primes half as often. False when a coefficient of them
// would overflow.
bool HalvesByParity(const Quadratic& f, std::array<Quadratic, 2>& halves);

// Whether the survivors of f's sieve can be proven prime one by one (f(k) - 1 splits
// into linear factors: k^2 + 1, 2k^2 - 1, the square spiral's diagonals through 1), so that
// a count far out sieves only to ProvedSieveBound and costs about the same per term
// however short its range: a count kept in short pieces loses little when stopped.
bool ProvesSurvivors(const Quadratic& f);

} // namespace varnik
