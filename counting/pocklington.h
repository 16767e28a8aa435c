// Proofs of primality from a factored part of n - 1 (Pocklington's theorem), for
// the polynomial sieve's survivors: where f(k) - 1 splits into linear factors, as
// for k^2 + 1 (k^2) and 2k^2 - 1 (2 (k - 1)(k + 1)), a survivor's proof costs about
// one modular power, where IsPrime128's thirteen strong tests cost thirteen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "factors.h"
#include "int128.h"
#include "polynomial.h"

namespace varnik {

enum class Primality { Prime, Composite, Undecided };

// Decides whether the odd n > 1, which has no prime factor below 100, is prime, given
// the prime powers of a divisor of n - 1 (each prime once). The largest of them are
// multiplied into F until F^3 >= n. Pocklington: if for each prime q of F some a has
// a^(n-1) = 1 mod n and gcd(a^((n-1)/q) - 1, n) = 1, every prime factor of n is 1 mod
// F; then n is prime when (F + 1)^2 > n, and for n^(1/3) <= F < n^(1/2) when, writing
// n = c2 F^2 + c1 F + 1, c1^2 - 4 c2 is no square (Brillhart, Lehmer and Selfridge).
// The bases are small primes, a quadratic non-residue of n first when 2 is a prime of F (for
// a prime n it settles q = 2). Composite when a base breaks Fermat's little theorem or
// a test shows a factor; Undecided when the factors do not reach n^(1/3) or 24 bases
// leave a prime of F unsettled (for a prime n, base a leaves q unsettled only when a
// is a q-th power residue), for the caller to decide otherwise.
Primality ProvePrime(UInt128 n, std::span<const PrimePower> factorsOfF);

// f(k) - 1 = content * (alpha k + beta) * (gamma k + delta) in integers, each linear
// factor with coprime coefficients and alpha, gamma > 0; factored is the one with the
// larger alpha, so that content * factored(k) outgrows other(k).
struct LinearFactor {
    std::int64_t alpha = 0;
    std::int64_t beta = 0;
    Int128 At(std::int64_t k) const { return static_cast<Int128>(alpha) * k + beta; }
};
struct SplitValueMinusOne {
    std::int64_t content = 0;
    LinearFactor factored;
    LinearFactor other;
};

// The split of f(k) - 1 when f has a != 0 and f(k) - 1 has rational roots (its
// discriminant a square), with every coefficient below 2^62 in size; else none.
std::optional<SplitValueMinusOne> SplitOfValueMinusOne(const Quadratic& f);

} // namespace varnik
