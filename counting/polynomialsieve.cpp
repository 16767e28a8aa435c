// How many values of a polynomial over a range of k are prime: the plan, the sieve
// and the expected count joined, the parts of a range, the halves by parity.
#include "polynomialsieve.h"

#include <algorithm>
#include <stdexcept>

#include "primality.h"
#include "quadraticroots.h"
#include "sieveplan.h"
#include "windowsieve.h"

namespace varnik {

namespace {

// The class of k mod 2 whose values are all even, for an f with HalvesByParity.
int EvenClass(const Quadratic& f) { return ResidueMod(f.c, 2) == 0 ? 0 : 1; }

// From this many terms on, a count of an f whose values are even in one class of k mod
// 2 sieves the other class alone (see HalvesByParity); below, the second sieve's start
// would cost more than it saves.
constexpr std::int64_t HalvingTerms = std::int64_t{1} << 20;

// The primes among f's values over range, by a sieve planned for it (see SievePlan for
// kPerTerm and constant).
BlockCount SieveRange(const Quadratic& f, KRange range, int threads, std::size_t memoryBytes,
    const std::function<void(double)>& progress, double constant, std::int64_t kPerTerm)
{
    threads = std::clamp(threads, 1, MostSieveThreads);
    const SievePlan plan = PlanSieve(f, range, threads, memoryBytes, constant, kPerTerm);
    return SieveWindows(f, range, threads, plan, progress);
}

void Add(PolynomialPrimeCount& count, BlockCount part)
{
    count.primes += part.primes;
    count.values += part.values;
}

void CheckRange(const Quadratic& f, KRange range)
{
    if (range.first < 0 || range.last < range.first) {
        throw std::invalid_argument("count-k needs 0 <= A <= B");
    }
    if (range.last - range.first >= MaxCountTerms) {
        throw std::invalid_argument("count-k " + std::to_string(range.first) + ".." + std::to_string(range.last)
            + " has too many terms: at most 10000000000");
    }
    Int128 largest = 0;
    if (!ValuesBelow2To127(f, range, largest)) {
        throw std::invalid_argument("the values of " + FormatPolynomial(f) + " for k = " + std::to_string(range.first)
            + ".." + std::to_string(range.last) + " reach 2^127 in size; the count covers values below 2^127 only");
    }
}

} // namespace

std::int64_t MostParts(KRange whole)
{
    const Int128 terms = static_cast<Int128>(whole.last) - whole.first + 1;
    return static_cast<std::int64_t>(std::max<Int128>(1, terms / (2 * ExpectedCellTerms)));
}

KRange PartOfRange(KRange whole, std::int64_t part, std::int64_t parts)
{
    // In 128 bits: whole.last + 1 and the share of the terms pass 2^63 near its end.
    const Int128 terms = static_cast<Int128>(whole.last) - whole.first + 1;
    // The start of part i (0-based): its share of the terms, moved down to a cell border.
    const auto start = [&](std::int64_t i) -> Int128 {
        if (i == 0) {
            return whole.first;
        }
        if (i == parts) {
            return static_cast<Int128>(whole.last) + 1;
        }
        const Int128 exact = whole.first + terms * i / parts;
        return std::max<Int128>(whole.first, exact / ExpectedCellTerms * ExpectedCellTerms);
    };
    return {static_cast<std::int64_t>(start(part - 1)), static_cast<std::int64_t>(start(part) - 1)};
}

PolynomialPrimeCount CountPrimeValues(
    const Quadratic& f, KRange range, int threads, const std::function<void(double)>& progress, std::size_t memoryBytes)
{
    CheckRange(f, range);
    PolynomialPrimeCount count;
    count.constant = HardyLittlewoodConstant(f);
    std::array<Quadratic, 2> halves{};
    if (range.last - range.first + 1 >= HalvingTerms && HalvesByParity(f, halves)) {
        // k = 2j + c: first the class of even values (composite but 2, sieved by nothing),
        // then the other, whose window of j holds twice the k.
        const int even = EvenClass(f);
        for (const int c : {even, 1 - even}) {
            if (range.last - c < 0) {
                continue;
            }
            const KRange j{(range.first - c + 1) / 2, (range.last - c) / 2}; // both divided numbers >= -1
            if (j.first > j.last) {
                continue;
            }
            Add(count, SieveRange(halves[static_cast<std::size_t>(c)], j, threads, memoryBytes,
                c == even ? std::function<void(double)>() : progress, count.constant.C, 2));
        }
    } else {
        Add(count, SieveRange(f, range, threads, memoryBytes, progress, count.constant.C, 1));
    }
    count.expectedUnits = ExpectedUnits(f, range, count.constant.C, threads);
    return count;
}

bool ProvesSurvivors(const Quadratic& f) { return SplitOfValueMinusOne(f).has_value(); }

bool HalvesByParity(const Quadratic& f, std::array<Quadratic, 2>& halves)
{
    if (ResidueMod(f.c, 2) == (ResidueMod(f.a, 2) + ResidueMod(f.b, 2) + ResidueMod(f.c, 2)) % 2) { // f(0), f(1)
        return false;
    }
    std::int64_t twoB = 0;
    if (__builtin_mul_overflow(f.b, 2, &twoB)) {
        return false;
    }
    for (std::int64_t c = 0; c < 2; ++c) { // f(2j + c) = 4a j^2 + (4ac + 2b) j + f(c)
        Quadratic& g = halves[static_cast<std::size_t>(c)];
        if (__builtin_mul_overflow(f.a, 4, &g.a) || __builtin_mul_overflow(f.a, 4 * c, &g.b)
            || __builtin_add_overflow(g.b, twoB, &g.b) || __builtin_add_overflow(f.a * c, f.b * c, &g.c)
            || __builtin_add_overflow(g.c, f.c, &g.c)) {
            return false;
        }
    }
    return true;
}

PolynomialPrimeCount CountPrimeValuesOneByOne(const Quadratic& f, KRange range)
{
    CheckRange(f, range);
    PolynomialPrimeCount count;
    count.constant = HardyLittlewoodConstant(f);
    for (std::int64_t k = range.first;; ++k) {
        const Int128 value = ValueAt(f, k);
        if (value >= 2) {
            ++count.values;
            count.primes += IsPrime128(static_cast<UInt128>(value)) ? 1 : 0;
        }
        if (k == range.last) {
            break;
        }
    }
    count.expectedUnits = ExpectedUnits(f, range, count.constant.C, 1);
    return count;
}

} // namespace varnik
