// The roots of a quadratic modulo primes of any kind, for the polynomial sieve: one
// prime at a time (the small primes, primes dividing the leading coefficient), four at
// a time (the large primes of a polynomial QuadraticRoots does not take).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "polynomial.h"
#include "quadraticroots.h"

namespace varnik {

inline constexpr int EveryResidue = -1;

// The k mod p (0 <= k < p) with p | f(k), for a prime p below 2^63: their count (0, 1
// or 2) with the roots in roots, or EveryResidue when p divides every value. The
// quadratic formula with the square root of the discriminant by Tonelli–Shanks; one
// root for p dividing the discriminant; -c/b for p dividing a; none or every k for p
// dividing a and b; p = 2 by the two values mod 2. O(log^2 p).
int RootsModPrime(const Quadratic& f, std::uint64_t p, std::array<std::uint64_t, 2>& roots);

// The roots of f modulo each of primes (odd, none dividing the leading coefficient a
// != 0), appended to roots as (p, r), four primes at a time; the same roots as
// RootsModPrime.
void RootsOfOddPrimes(const Quadratic& f, const std::uint64_t* primes, std::size_t count, std::vector<PrimeRoot>& roots);

// The roots of f modulo each of primes (large primes in increasing order, which it
// reorders), appended to roots: primes dividing a one by one, the others by fast (if
// given, for the polynomials it takes) or four at a time. False when one of the primes
// divides every value of f.
bool AppendRootsModPrimes(
    const Quadratic& f, const QuadraticRoots* fast, std::vector<std::uint64_t>& primes, std::vector<PrimeRoot>& roots);

} // namespace varnik
