// The primes up to a bound, made a segment at a time, for sieves that need them in
// increasing order without holding them all.
#pragma once

#include <cstdint>
#include <vector>

namespace varnik {

// Every prime below 2^18, in order, made once per process (some 23000, 92 KB): the one
// list of sieving primes that the prime table, the compact prime bits, the runs and
// the polynomial sieve cross out with; enough to sieve any range below 2^36.
const std::vector<std::uint32_t>& SmallPrimes();

// Every prime up to limit (below 2^32), in order: a plain sieve of Eratosthenes over
// the odd numbers, limit / 2 bytes for a moment. The base of PrimesBetween.
std::vector<std::uint32_t> PrimesUpTo(std::uint32_t limit);

// Appends the primes p with low <= p < high to primes, in order. basePrimes must hold
// every prime up to the square root of high - 1 (PrimesUpTo of it); high stays below
// 2^64. The odd numbers of the range are sieved in segments of 2^18 bytes, each a byte
// per odd number, so any range takes that much memory besides what it appends:
// O((high - low) log log high + pi(sqrt high)) per call.
void PrimesBetween(std::uint64_t low, std::uint64_t high, const std::vector<std::uint32_t>& basePrimes,
    std::vector<std::uint64_t>& primes);

} // namespace varnik
