// The primes among a block of sieved values, by the sieve's bits, proofs or tests.
#include "sievedblock.h"

#include <bit>

#include "primality.h"

namespace varnik {

namespace {

bool Bit(const std::uint64_t* bits, std::uint64_t i) { return ((bits[i >> 6] >> (i & 63)) & 1) != 0; }

// Where the sieve decides every value of the block: each survivor is prime.
BlockCount CountBits(const std::uint64_t* bits, std::int64_t from, std::int64_t to)
{
    BlockCount count{0, static_cast<std::uint64_t>(to - from)};
    for (std::int64_t word = from / 64; word < (to + 63) / 64; ++word) {
        count.primes += static_cast<std::uint64_t>(std::popcount(bits[word]));
    }
    return count;
}

// Value by value, where the block holds values up to S, below 2 or survivors above S^2
// without proofs.
BlockCount TestEach(const Quadratic& f, const SievePlan& plan, const std::uint64_t* bits, std::int64_t start,
    std::int64_t from, std::int64_t to)
{
    BlockCount count;
    for (std::int64_t i = from; i < to; ++i) {
        const Int128 value = ValueAt(f, start + i);
        if (value < 2) {
            continue;
        }
        ++count.values;
        bool prime = false;
        if (value <= static_cast<Int128>(plan.bound)) {
            prime = IsPrime64(static_cast<std::uint64_t>(value)); // f(k) = p itself among them
        } else if (Bit(bits, static_cast<std::uint64_t>(i))) {
            prime = plan.full || static_cast<UInt128>(value) <= plan.boundSquared
                || IsPrime128(static_cast<UInt128>(value));
        }
        count.primes += prime ? 1 : 0;
    }
    return count;
}

} // namespace

BlockCount CountSievedBlock(const Quadratic& f, const SievePlan& plan, const std::uint64_t* bits, std::int64_t start,
    std::int64_t from, std::int64_t to)
{
    const ValueRange bounds = ValueBounds(f, start + from, start + to - 1);
    if (bounds.smallest >= 2 && bounds.smallest > static_cast<Int128>(plan.bound)
        && (plan.full || static_cast<UInt128>(bounds.largest) <= plan.boundSquared)) {
        return CountBits(bits, from, to);
    }
    if (plan.proofs && static_cast<UInt128>(bounds.smallest) > plan.boundSquared && bounds.smallest > 0) {
        return {plan.proofs->CountPrimes(bits, start, from, to), static_cast<std::uint64_t>(to - from)};
    }
    return TestEach(f, plan, bits, start, from, to);
}

} // namespace varnik
