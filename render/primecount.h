// --count-k: how many values of the marked polynomial over a range of k are prime,
// beside the number the Hardy–Littlewood conjecture expects; the counting itself is
// CountPrimeValues in the number layer.
#pragma once

#include <string>

#include "polynomialsieve.h"
#include "progress.h"

namespace varnik {

// "A..B", decimal, 0 <= A <= B. Throws BadInput naming the value.
KRange ParseKRange(const std::string& text);

using PrimeCount = PolynomialPrimeCount;

// CountPrimeValues with the progress line, and the note on stderr when C is good to
// fewer than 5 digits. Throws BadInput for a range it does not take.
PrimeCount CountPolynomialPrimes(const Quadratic& f, KRange range, int threads, Progress& progress);

// "primes=P values=V expected=E C=c": E with one decimal, c with six significant
// digits; C=0 is followed by the reason in parentheses.
std::string PrimeCountLine(const PrimeCount& count);

} // namespace varnik
