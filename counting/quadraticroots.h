// The roots of a quadratic modulo each of many large primes, for the polynomial
// sieve: a prime without roots rejected by a table before any power, and one
// power per prime that has them.
#pragma once

#include <cstdint>
#include <vector>

#include "polynomial.h"

namespace varnik {

struct PrimeRoot {
    std::uint64_t p;
    std::uint64_t r; // 0 <= r < p with p | f(r)
};

// The Jacobi symbol (a / n) for odd n > 0, by the binary algorithm: shifts and
// subtractions, no division. O(log n).
int JacobiSymbol(std::uint64_t a, std::uint64_t n);

// x^-1 mod p for 0 < x < p and x prime to p (p < 2^63), by Euclid's algorithm on signed
// 64-bit numbers.
std::uint64_t InverseMod(std::uint64_t x, std::uint64_t p);

// x mod p in 0 .. p - 1 for any sign of x (0 < p < 2^63).
std::uint64_t ResidueMod(std::int64_t x, std::uint64_t p);

// For f = ak^2 + bk + c with a != 0 and |a|, |b| and the discriminant D = b^2 - 4ac
// all below 2^22 (k^2 + 1, 2k^2 - 1, k^2 + k + 41 and most diagonals of the spirals):
// - (D / p) is a character mod |D| (D = 0 or 1 mod 4), so for |D| up to 2^20 a table
//   of |D| bytes tells which primes have roots, one division each; half of them have
//   none and cost nothing more.
// - The square root of D mod p: p = 3 mod 4 by one power D^((p+1)/4); p = 1 mod 4 by
//   Tonelli–Shanks, where D^((q-1)/2) and z^((q-1)/2) for the non-residue z (2 for
//   p = 5 mod 8, else the least odd prime z with p not a square mod z, by reciprocity)
//   share the chain of squarings, four primes and eight powers side by side, in place
//   of a second power after the first.
// - Forms of the discriminant that need no Tonelli–Shanks: D = u^2 (sqrt D = u), D = -u^2
//   (k^2 + 1: u times a square root of -1, z^((p-1)/4)), D = +-2u^2 (2k^2 - 1: p = 1 mod
//   8 by an 8th root of 1, zeta = z^((p-1)/8), sqrt(+-2) = zeta -+ zeta^3): one power of a
//   small base, eight primes side by side.
// - Residues of the small coefficients in Montgomery form by 64-bit divisions only;
//   the roots (-b +- sqrt D) / 2a leave Montgomery form in the same product as the
//   multiplication by 1 / 2a, which is (1 + p t) / |2a| with t = -p^-1 mod |2a| from a
//   table (a shift when |2a| is a power of two, as for the halves of k^2 + 1).
class QuadraticRoots {
public:
    static constexpr std::int64_t LargestCoefficient = std::int64_t{1} << 22; // so that x 2^64 mod p fits 64 bits

    static bool Takes(const Quadratic& f);
    explicit QuadraticRoots(const Quadratic& f);

    // Appends (p, r) for every root r of f mod p, for each prime p in primes: odd,
    // below 2^42, none dividing a. O(log p) each, far less for the half without roots.
    void Append(const std::uint64_t* primes, std::size_t count, std::vector<PrimeRoot>& roots) const;

private:
    std::uint64_t InverseOfTwoA(std::uint64_t p) const; // 1 / 2a mod p, plain

    std::int64_t a_;
    std::int64_t b_;
    std::int64_t d_; // the discriminant
    std::vector<std::int8_t> symbol_; // (D / p) for p mod |D|, when |D| <= 2^20
    std::vector<std::uint32_t> minusInverses_; // -r^-1 mod |2a| for each r, when |2a| <= 256
    enum class Form { General, Square, MinusSquare, TwoSquare, MinusTwoSquare };
    Form form_ = Form::General; // D = u^2, -u^2, 2u^2, -2u^2 or none of these
    std::int64_t u_ = 0;
};

} // namespace varnik
