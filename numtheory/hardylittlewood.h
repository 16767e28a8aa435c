// How many primes a quadratic polynomial should give: the Hardy–Littlewood
// constant C_f and the expected count C_f * sum 1 / ln f(k).
#pragma once

#include <cstdint>
#include <string>

#include "polynomial.h"

namespace varnik {

// omega(p): how many residues k mod p make f(k) divisible by the prime p. For odd p
// not dividing a, 1 + the Legendre symbol of the discriminant; for p = 2 and the
// primes dividing a, by the values mod p. O(log p).
std::uint64_t RootCount(const Quadratic& f, std::uint64_t p);

// The constant of the Hardy–Littlewood conjecture for f (the quadratic case of the
// Bateman–Horn conjecture), C_f = product over primes p of (1 - omega(p)/p) / (1 - 1/p):
// about  f(k0) + ... + f(k1)  hold  C_f * sum 1 / ln f(k)  primes. Note the
// normalisation: tables of Conjecture F (and OEIS A221712, 3.3197732 for k^2 + k + 41)
// leave out the factor of p = 2 and count by ln k; for k^2 + k + 41 this C_f is twice theirs.
struct HardyLittlewood {
    double C = 0;
    // Whether C carries at least 5 significant digits (see HardyLittlewoodConstant).
    bool accurate = true;
    // Why C is 0, when it is: "jeder Wert ist durch 2 teilbar", "zerfällt in (k + 1) · (k + 3)",
    // "ist konstant"; the same in English for the renderer.
    std::string whyZeroGerman;
    std::string whyZeroEnglish;
};

// C_f for any f with 64-bit coefficients.
// - A fixed prime divisor (a prime dividing every value: one dividing a, b and c, or 2
//   when f(0) and f(1) are even), a constant, or a quadratic whose discriminant is a
//   square (it factors over the integers) give C = 0 with the reason: such an f has
//   only finitely many prime values.
// - A linear f = bk + c with gcd(b, c) = 1 gives |b| / phi(|b|), exactly: the share of
//   the primes in one class mod b (Dirichlet), since omega(p) is 0 for p | b and 1 else.
// - An irreducible quadratic: the Euler product converges like sum chi(p)/p, far too
//   slowly (primes to 2*10^7 miss the 5th digit for k^2 + 1). As in H. Cohen, "High
//   precision computation of Hardy-Littlewood constants" (1998), the product is written
//   as 1 / L(1, chi_d) times a product of factors 1 + O(1/p^2), where chi_d is the
//   Kronecker symbol of the fundamental discriminant d of the field Q(sqrt(b^2 - 4ac)).
//   L(1, chi_d) comes from the rapidly converging series of the functional equation
//   (H. Cohen, "A Course in Computational Algebraic Number Theory", section 5.3 and
//   5.6: erfc and exponential-integral weights), about 3.4 sqrt|d| terms; the rest of
//   the product is taken over the primes below 2^22, which leaves an error below
//   1/(2^22 ln 2^22) from the good primes and at most about 10^-6 from the few bad
//   primes (dividing a or the discriminant) above 2^22. Together 6 to 7 digits.
//   When |d| > 3.5 * 10^11 (or the discriminant does not fit 64 bits, so d is not
//   known) the series would take too long: C is then the plain product over the
//   primes below 2^22, whose tail is about 1/sqrt(2^22 ln 2^22) = 1.3 * 10^-4 when the
//   signs of chi_d are as random as they look (2 * 10^-4 off for k^2 + 99999989):
//   3 to 4 digits, and accurate is false. 5 digits there need L(1, chi_d) of a huge
//   conductor, i.e. a class number, which this program does not compute.
// Time: some 60 to 100 ms (the product over 3 * 10^5 primes, sieved once per process),
// and up to 0.3 s more for the longest series.
HardyLittlewood HardyLittlewoodConstant(const Quadratic& f);

// The sum of 1 / ln f(k) over k = first .. last (0 <= first) where f(k) >= 2: the expected
// number of primes among these values divided by C_f. Summed term by term in pieces of
// 2^16 terms, each added to the total at its end, so 10^9 terms lose no more than about
// 10^-12 relatively. The count of a long range sums by cells with quadrature instead
// (CountPrimeValues); this term-by-term sum is the tests' reference for it.
// Values beyond 2^100 count as 2^100. O(last - first).
double InverseLogSum(const Quadratic& f, std::int64_t first, std::int64_t last);

} // namespace varnik
