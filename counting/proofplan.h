// What a proof from n - 1 takes and how it ends, shared by the proof of one number
// (ProvePrime) and of many side by side (ProvePrimes), so both give the same verdicts.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "factors.h"
#include "int128.h"
#include "pocklington.h"

namespace varnik {

// The bases in the order tried, the plan's first base moved to the front.
inline constexpr std::array<std::uint64_t, 24> ProofBases{
    2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89};

inline constexpr std::size_t MostProofPrimes = 32; // a divisor of n - 1 < 2^127 has at most 27 primes

// F (the largest prime powers given, up to n^(1/3)), its primes in increasing order, their
// product, (n - 1) / product, and the first base: a non-residue of n when q = 2 is among
// the primes (it settles q = 2 at once), else 2.
struct ProofPlan {
    UInt128 n = 0;
    UInt128 f = 1;
    std::array<std::uint64_t, MostProofPrimes> chosen{};
    int count = 0;
    UInt128 product = 1;
    UInt128 cofactor = 0;
    std::uint64_t firstBase = 2;
};

// False when the factors do not reach n^(1/3), or no small base is a non-residue of n
// where q = 2 needs one: the proof is then undecided.
bool PlanProof(UInt128 n, std::span<const PrimePower> factorsOfF, ProofPlan& plan);

// The verdict once every prime q of F has a base with base^(n-1) = 1 and base^((n-1)/q)
// != 1, given the product of those base^((n-1)/q) - 1 mod n times any power of 2:
// composite when it shares a factor with n, else prime when F reaches the square root
// or Brillhart, Lehmer and Selfridge's test says so.
Primality ProofVerdict(const ProofPlan& plan, UInt128 differences);
// The same once that product is known to be prime to n.
Primality CoprimeVerdict(const ProofPlan& plan);

// The integer square root of x below 2^127 (so that (root + 1)^2 cannot overflow), from
// the floating-point one corrected.
UInt128 FloorSquareRoot(UInt128 x);

} // namespace varnik
