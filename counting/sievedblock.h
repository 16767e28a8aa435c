// The primes among a block of values that a sieve has crossed off: where the sieve
// alone decides, by counting its bits; where survivors remain above S^2, by their
// proofs or by testing each.
#pragma once

#include <cstdint>

#include "polynomial.h"
#include "sieveplan.h"

namespace varnik {

struct BlockCount {
    std::uint64_t primes = 0; // prime values
    std::uint64_t values = 0; // values of at least 2
};

// The values f(start + i) with from <= i < to (from a multiple of 64), bit i of bits set
// where start + i survived the sieve of plan: how many are at least 2 and how many of
// those are prime. Values up to S are tested (f(k) = p itself among them); survivors
// up to S^2, or any when plan.full, are prime; the others above S^2 are proven
// (plan.proofs) or tested by IsPrime128. No state changes: threads count blocks side by
// side.
BlockCount CountSievedBlock(const Quadratic& f, const SievePlan& plan, const std::uint64_t* bits, std::int64_t start,
    std::int64_t from, std::int64_t to);

} // namespace varnik
