// The polynomial sieve's survivors decided block by block with proofs: for f whose
// f(k) - 1 splits into linear factors, the primes of the larger linear factor come from
// a sieve over the block, and ProvePrime decides each survivor from them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pocklington.h"
#include "polynomial.h"

namespace varnik {

class SurvivorProofs {
public:
    // For f over first <= k <= last (k >= 0): none unless f - 1 splits
    // (SplitOfValueMinusOne) and its factored linear factor stays below 2^54 in size
    // there, so that its primes up to the square root (below 2^27) are sieved.
    static std::optional<SurvivorProofs> For(const Quadratic& f, std::int64_t first, std::int64_t last);

    // How many of the values f(start + i) with from <= i < to whose bit i is set in bits
    // are prime. from is a multiple of 64; every such value lies above 2^32 and below
    // 2^127 and has no prime factor below 100 (the sieve's survivors above S^2, S >= 2^16).
    // O(to - from) for the sieve plus about one modular power per survivor; no state
    // changes, so threads may count blocks side by side.
    std::uint64_t CountPrimes(const std::uint64_t* bits, std::int64_t start, std::int64_t from, std::int64_t to) const;

private:
    SurvivorProofs(const Quadratic& f, const SplitValueMinusOne& split);

    struct FactorPrime {
        std::uint32_t q;
        std::uint32_t root; // the factored linear factor is 0 mod q exactly for k = root mod q
    };
    // The prime powers of n - 1 = f(k) - 1 that are known: the content's and the factored
    // linear factor's, given its primes up to the bound; written to factors, counted.
    static constexpr int MostFactors = 32; // at most 15 primes of the content and 15 of the factor
    int Gather(std::int64_t k, const std::uint32_t* primes, int count, PrimePower* factors) const;
    // Whether f(k) is prime: ProvePrime from those factors, the strong tests where it is undecided.
    bool Decide(std::int64_t k, std::span<const PrimePower> factors) const;

    Quadratic f_;
    SplitValueMinusOne split_;
    std::vector<PrimePower> contentFactors_;
    std::vector<FactorPrime> primes_; // every prime up to the square root of the factor's largest size
};

} // namespace varnik
