// How a count sieves: the window that fits the memory, and how far to sieve (the
// sieving primes' bound S), chosen by the cost of each way from figures measured on
// this project's machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "int128.h"
#include "polynomial.h"
#include "polynomialvalues.h"
#include "survivorproofs.h"

namespace varnik {

inline constexpr std::int64_t SieveBlockK = std::int64_t{1} << 21; // k per block: 256 KiB of bits, in the cache
inline constexpr int MostSieveThreads = 64;
// How far a count whose survivors are proven sieves at most (see ProvesSurvivors).
inline constexpr std::uint64_t ProvedSieveBound = std::uint64_t{1} << 26;

struct SievePlan {
    std::int64_t windowK = 0;  // k per window, a multiple of SieveBlockK
    std::uint64_t bound = 0;   // S: every prime up to it crosses off its roots
    bool full = false;         // S = isqrt(max f): the survivors above S are prime
    UInt128 boundSquared = 0;  // S^2: survivors up to it are prime
    std::optional<SurvivorProofs> proofs; // survivors above S^2 proven, for f whose f - 1 splits
};

// The plan for sieving range (its values below 2^127) on threads threads (1 to
// MostSieveThreads) within memoryBytes. kPerTerm: how many k of the count a term of
// range stands for (2 when it is one class of k mod 2), so that how far to sieve is
// decided on the count's length; constant: f's Hardy–Littlewood constant, for the share
// of the values that are prime.
//
// S is isqrt(max f) (at most 2^42) unless that exceeds max(2^16, 16 terms) (a range far
// out for its length); then the cheapest of: the square root; that shorter bound with
// the survivors above S^2 tested by IsPrime64 / IsPrime128; or, where f(k) - 1 splits,
// the shorter bound and at most ProvedSieveBound with the survivors proven.
SievePlan PlanSieve(const Quadratic& f, KRange range, int threads, std::size_t memoryBytes, double constant,
    std::int64_t kPerTerm);

} // namespace varnik
