// How a count sieves: its window and how far it sieves, chosen by cost.
#include "sieveplan.h"

#include <algorithm>
#include <cmath>

#include "sievecosts.h"

namespace varnik {

namespace {

// Far enough for the full sieve of 2k^2 - 1 to k = 10^12 (values to 2 * 10^24): testing
// the survivors of a shorter one costs IsPrime128's 13 bases on every prime, some 19 us
// each near 10^24, five times what sieving on to the square root costs there.
constexpr std::uint64_t LargestSieveBound = std::uint64_t{1} << 42;
constexpr std::int64_t LargestWindowK = std::int64_t{1} << 36; // far beyond any memory cap
constexpr std::size_t BytesBesideWindow = std::size_t{192} << 20; // the small roots, a round's large ones, the expected count
constexpr std::size_t BytesPerThread = std::size_t{4} << 20;

std::uint64_t SquareRoot(UInt128 n)
{
    auto root = static_cast<UInt128>(std::sqrt(static_cast<long double>(n)));
    while (root * root > n) {
        --root;
    }
    while ((root + 1) * (root + 1) <= n) {
        ++root;
    }
    return static_cast<std::uint64_t>(root);
}

// The most k a window holds within memoryBytes beside what the sieve keeps besides,
// whole blocks, and no more than range needs.
std::int64_t WindowK(KRange range, int threads, std::size_t memoryBytes)
{
    const std::size_t fixed = BytesBesideWindow + static_cast<std::size_t>(threads) * BytesPerThread;
    const std::size_t windowBytes = memoryBytes > fixed + SieveBlockK / 8 ? memoryBytes - fixed : SieveBlockK / 8;
    const std::int64_t windowK = std::min<std::int64_t>(LargestWindowK,
        std::max<std::int64_t>(1, static_cast<std::int64_t>(windowBytes * 8 / SieveBlockK)) * SieveBlockK);
    return std::min(windowK, (range.last - range.first + 1 + SieveBlockK - 1) / SieveBlockK * SieveBlockK);
}

} // namespace

SievePlan PlanSieve(const Quadratic& f, KRange range, int threads, std::size_t memoryBytes, double constant,
    std::int64_t kPerTerm)
{
    SievePlan plan;
    Int128 largest = 0;
    ValuesBelow2To127(f, range, largest);
    const std::uint64_t fullBound = largest >= 4 ? SquareRoot(static_cast<UInt128>(largest)) : 1;
    const std::int64_t terms = (range.last - range.first + 1) * kPerTerm;
    plan.windowK = WindowK(range, threads, memoryBytes);

    const std::uint64_t tested = std::max<std::uint64_t>(std::uint64_t{1} << 16, 16 * static_cast<std::uint64_t>(terms));
    plan.bound = std::min(fullBound, LargestSieveBound);
    if (tested < plan.bound) {
        // Far out for the range's length: the sieve to the square root, or a shorter
        // one with the survivors tested or proven, whichever costs least.
        SieveCosts costs;
        costs.sievedTerms = static_cast<double>(range.last - range.first + 1);
        costs.windows = static_cast<double>((range.last - range.first) / plan.windowK + 1);
        costs.constant = std::max(constant, 0.1) * static_cast<double>(kPerTerm);
        costs.logValue = std::log(static_cast<double>(largest));
        costs.wide = largest >> 64 != 0;
        plan.proofs = SurvivorProofs::For(f, range.first, range.last);
        const double full = fullBound <= LargestSieveBound ? costs.Sieving(fullBound) : HUGE_VAL;
        const double tests = costs.Sieving(tested) + costs.Tests(tested);
        const std::uint64_t proved = std::min(tested, ProvedSieveBound);
        const double proofs = plan.proofs ? costs.Sieving(proved) + costs.Proofs(proved) : HUGE_VAL;
        if (proofs < std::min(full, tests)) {
            plan.bound = proved;
        } else {
            plan.proofs.reset();
            if (tests < full) {
                plan.bound = tested;
            }
        }
    }
    plan.full = plan.bound == fullBound;
    if (plan.full) {
        plan.proofs.reset();
    }
    plan.boundSquared = static_cast<UInt128>(plan.bound) * plan.bound;
    return plan;
}

} // namespace varnik
