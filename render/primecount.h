// --count-k: how many values of the marked polynomial over a range of k are prime,
// beside the number the Hardy–Littlewood conjecture expects.
#pragma once

#include <cstdint>
#include <string>

#include "hardylittlewood.h"
#include "polynomial.h"
#include "progress.h"

namespace varnik {

struct KRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// The most terms one count takes: some hours for a quadratic near 2^64 on two cores.
inline constexpr std::int64_t MaxCountTerms = 10'000'000'000;

// "A..B", decimal, 0 <= A <= B. Throws BadInput naming the value.
KRange ParseKRange(const std::string& text);

struct PrimeCount {
    std::uint64_t primes = 0; // prime values
    std::uint64_t values = 0; // values of at least 2; smaller ones count in neither
    double expected = 0;      // C_f times the sum of 1 / ln f(k) over those values
    HardyLittlewood constant;
};

// Tests f(k) for k in range on the given threads, in pieces of 2^16 k taken in turn;
// each piece's counts and sum are kept apart and added in order, so the result does
// not depend on the thread count. A linear f with b = +-1 runs through consecutive
// numbers and is sieved (PrimeFlagsOfRun); any other f tests each value with IsPrime64.
// A constant good to fewer than 5 digits (HardyLittlewoodConstant) is said on stderr.
// Throws BadInput when a value in the range reaches 2^64 or the range has more than
// MaxCountTerms terms.
PrimeCount CountPolynomialPrimes(const Quadratic& f, KRange range, int threads, Progress& progress);

// "primes=P values=V expected=E C=c": E with one decimal, c with six significant
// digits; C=0 is followed by the reason in parentheses.
std::string PrimeCountLine(const PrimeCount& count);

} // namespace varnik
