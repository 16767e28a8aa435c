// The cost model by which a count chooses how far to sieve: seconds for the sieve to a
// bound, and for the tests or proofs of what survives it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace varnik {

// What a sieve to a bound costs beside crossing off, for choosing how far to sieve, in
// seconds measured on this project's machine (bench/README.md, "Counting"): making each
// prime up to the bound, finding its roots and crossing off with it, again in each
// window (some 140 ns a prime: 62 s for the primes below 10^10 sieving 2^27 j of
// k^2 + 1 near 10^10, 581 s for those below 10^11 sieving 4.55 * 10^9 j near 10^11),
// then a modular power for each survivor above the bound's square
// (1.8 us near 2^80, 0.4 us below 2^64), thirteen for a prime by the strong tests
// (seven below 2^64) and about 1.8 with a proof. A share of about
// C e^-gamma / ln(bound) of the values survives the sieve (Mertens).
struct SieveCosts {
    double sievedTerms = 0;
    double windows = 1;
    double constant = 1; // C of the sieved values (twice f's for one class of k mod 2)
    double logValue = 1; // ln of the largest value
    bool wide = false;   // values past 2^64

    // Seconds to make the primes up to bound, find their roots and cross off with them.
    double Sieving(std::uint64_t bound) const
    {
        const auto b = static_cast<double>(bound);
        return windows * 140e-9 * b / std::log(b);
    }
    double Primes() const { return sievedTerms * constant / logValue; }
    double Survivors(std::uint64_t bound) const
    {
        const double share = constant * 0.5615 / std::log(static_cast<double>(bound));
        return sievedTerms * std::clamp(share, constant / logValue, 1.0);
    }
    double Power() const { return wide ? 1.8e-6 : 0.4e-6; }
    double Tests(std::uint64_t bound) const { return Power() * (Survivors(bound) + (wide ? 12 : 6) * Primes()); }
    double Proofs(std::uint64_t bound) const { return Power() * (Survivors(bound) + 0.8 * Primes()); }
};

} // namespace varnik
