// Survivors of the polynomial sieve proven prime or composite, block by block.
#include "survivorproofs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>

#include "int128.h"
#include "primality.h"
#include "quadraticroots.h"
#include "sievingprimes.h"

namespace varnik {

namespace {

// The stride of the found array in CountPrimes: a survivor's primes fill its own 16 entries, so a
// value below 14 could spill them into the next survivor's.
constexpr int MostFactorPrimes = 16; // a number below 2^54 has at most 14 distinct primes
constexpr Int128 LargestFactor = Int128{1} << 54;

Int128 ValueAt(const Quadratic& f, std::int64_t k)
{
    // Widened before multiplying, since a * k * k can pass 64 bits long before it reaches 2^127.
    const auto kk = static_cast<Int128>(k);
    return (static_cast<Int128>(f.a) * kk + f.b) * kk + f.c; // below 2^127 where the sieve counts
}

Int128 Magnitude(Int128 x) { return x < 0 ? -x : x; }

} // namespace

std::optional<SurvivorProofs> SurvivorProofs::For(const Quadratic& f, std::int64_t first, std::int64_t last)
{
    const std::optional<SplitValueMinusOne> split = SplitOfValueMinusOne(f);
    if (!split || first < 0 || last < first) {
        return std::nullopt;
    }
    // A linear function is largest in size at an end of the interval, so two evaluations bound it
    // over the whole range.
    const Int128 largest = std::max(Magnitude(split->factored.At(first)), Magnitude(split->factored.At(last)));
    if (largest >= LargestFactor) {
        return std::nullopt;
    }
    SurvivorProofs proofs(f, *split);
    // The floating root is only a start, and the loop lifts it until its square is strictly
    // larger: for largest = 48 it begins at 6, and 36 <= 48 moves it to 7. A bound slightly too
    // high only adds primes.
    auto bound = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(largest)));
    while (static_cast<Int128>(bound) * bound <= largest) {
        ++bound; // bound^2 > largest: what is left of the factor after its primes up to bound is 1 or a prime
    }
    const LinearFactor& factor = split->factored;
    for (const std::uint32_t q : PrimesUpTo(bound)) {
        const std::uint64_t alpha = ResidueMod(factor.alpha, q);
        if (alpha == 0) {
            continue; // alpha and beta are coprime: q never divides the factor
        }
        // Solves alpha * k + beta = 0 mod q as k = -beta / alpha: for 3k + 1 and q = 7, minusBeta
        // is 6, the inverse of 3 is 5, and 30 mod 7 gives 2. The last % q turns q into 0 when q
        // divides beta.
        const std::uint64_t minusBeta = (q - ResidueMod(factor.beta, q)) % q;
        const auto root = static_cast<std::uint32_t>(
            static_cast<std::uint64_t>(static_cast<UInt128>(minusBeta) * InverseMod(alpha, q) % q));
        proofs.primes_.push_back({q, root});
    }
    return proofs;
}

SurvivorProofs::SurvivorProofs(const Quadratic& f, const SplitValueMinusOne& split) : f_(f), split_(split)
{
    // The content is the same for every k, so it is factorised once here, without its sign; a
    // content of 1 leaves the list empty.
    const auto content = static_cast<std::uint64_t>(split.content < 0 ? -split.content : split.content);
    contentFactors_ = content > 1 ? Factorise(content) : std::vector<PrimePower>{};
}

// Needs every prime of the factor up to the sieve's bound in primes, or the cofactor taken as
// prime at the end could be composite. The factor must not be 0 at k, where the division loop
// would not end; f(k) > 1 ensures that.
int SurvivorProofs::Gather(std::int64_t k, const std::uint32_t* primes, int count, PrimePower* factors) const
{
    int used = 0;
    // The content and the linear factor may share a prime, whose exponents must then be summed in
    // one entry: content 4 and factor 12 give 2^4 and 3.
    const auto add = [&](std::uint64_t prime, int exponent) {
        for (int i = 0; i < used; ++i) {
            if (factors[i].prime == prime) {
                factors[i].exponent += exponent;
                return;
            }
        }
        factors[used++] = {prime, exponent};
    };
    for (const PrimePower& power : contentFactors_) {
        add(power.prime, power.exponent);
    }
    auto rest = static_cast<std::uint64_t>(Magnitude(split_.factored.At(k)));
    for (int i = 0; i < count; ++i) {
        const std::uint64_t q = primes[i];
        int exponent = 0;
        // The block's sieve notes a prime once per survivor, whatever its power, so the exponent
        // is found by dividing.
        while (rest % q == 0) {
            rest /= q;
            ++exponent;
        }
        add(q, exponent);
    }
    if (rest > 1) {
        add(rest, 1); // no prime up to the sieve's bound left, and below its square: a prime
    }
    return used;
}

bool SurvivorProofs::Decide(std::int64_t k, std::span<const PrimePower> factors) const
{
    const auto n = static_cast<UInt128>(ValueAt(f_, k));
    const Primality verdict = ProvePrime(n, factors);
    return verdict == Primality::Undecided ? IsPrime128(n) : verdict == Primality::Prime;
}

std::uint64_t SurvivorProofs::CountPrimes(
    const std::uint64_t* bits, std::int64_t start, std::int64_t from, std::int64_t to) const
{
    const auto size = static_cast<std::uint64_t>(to - from);
    const std::uint64_t* words = bits + from / 64;
    const std::size_t wordCount = (size + 63) / 64;
    // Bits beyond the block are masked off in the last word: with size = 100, word 1 keeps its low
    // 36 bits. Full words return early because a shift by 64 is undefined.
    const auto word = [&](std::size_t w) {
        const std::uint64_t x = words[w];
        const std::uint64_t used = size - 64 * w;
        return used >= 64 ? x : x & ((std::uint64_t{1} << used) - 1);
    };
    // Each survivor's slot: the survivors before it.
    std::vector<std::uint32_t> before(wordCount + 1, 0);
    // Running totals: words with 3 and 5 survivors give 0, 3, 8, so a survivor's slot is its
    // word's total plus the set bits below it. Memory then grows with the survivors, not with the
    // block.
    for (std::size_t w = 0; w < wordCount; ++w) {
        before[w + 1] = before[w] + static_cast<std::uint32_t>(std::popcount(word(w)));
    }
    const std::uint32_t survivors = before[wordCount];
    std::vector<std::uint32_t> found(static_cast<std::size_t>(survivors) * MostFactorPrimes);
    std::vector<std::uint8_t> counts(survivors, 0);
    // The sieve of the factored linear factor, noting its primes at the survivors only.
    const std::int64_t first = start + from;
    for (const FactorPrime& prime : primes_) {
        const std::uint64_t q = prime.q;
        const std::uint64_t s = static_cast<std::uint64_t>(first) % q;
        // The first i with first + i = root mod q: for q = 7, root = 2 and first = 10, s is 3 and
        // i starts at 6, which is k = 16.
        for (std::uint64_t i = prime.root >= s ? prime.root - s : prime.root + q - s; i < size; i += q) {
            const std::uint64_t x = words[i / 64];
            const std::uint64_t below = x & ((std::uint64_t{1} << (i % 64)) - 1);
            if (((x >> (i % 64)) & 1) != 0) {
                const std::uint32_t slot = before[i / 64] + static_cast<std::uint32_t>(std::popcount(below));
                found[static_cast<std::size_t>(slot) * MostFactorPrimes + counts[slot]++] = prime.q;
            }
        }
    }
    std::uint64_t primes = 0;
    std::uint32_t slot = 0;
    std::array<PrimePower, MostFactors> factors{};
    for (std::size_t w = 0; w < wordCount; ++w) {
        // Clearing the lowest set bit visits survivors in ascending order, the order in which
        // slots were numbered, so slot only has to step by one.
        for (std::uint64_t x = word(w); x != 0; x &= x - 1, ++slot) {
            const std::int64_t k = first + static_cast<std::int64_t>(64 * w) + std::countr_zero(x);
            const int count
                = Gather(k, &found[static_cast<std::size_t>(slot) * MostFactorPrimes], counts[slot], factors.data());
            primes += Decide(k, std::span<const PrimePower>(factors.data(), static_cast<std::size_t>(count))) ? 1 : 0;
        }
    }
    return primes;
}

} // namespace varnik
