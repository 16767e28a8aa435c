// The quadratics of a search space richest in primes: a sieve of estimates over the
// parameters, then the ten-digit C of the few that can still be among the best.
#include "polynomialsearch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_map>

#include "sievingprimes.h"
#include "workshare.h"

namespace varnik {

namespace {

constexpr double MinusInfinity = -std::numeric_limits<double>::infinity();

// b^2 + 4p^2 - 4ac of residues below p stays below 5p^2, which the sieve's tables keep in 32 bits.
static_assert(5ULL * EstimateBounds[0] * EstimateBounds[0] < (1ULL << 32));

// 1 / sqrt(P ln P): the spread of the product's tail beyond P (see EstimateMargins).
double TailSpread(double P) { return 1 / std::sqrt(P * std::log(P)); }

} // namespace

const double EstimateMargins[3] = {
    7 * TailSpread(EstimateBounds[0]), 7 * TailSpread(EstimateBounds[1]), 7 * TailSpread(EstimateBounds[2])};

namespace {

// The primes below EstimateBounds[2] with their two ln factors:
// omega = 0 gives ln(p / (p - 1)), omega = 2 gives ln((p - 2) / (p - 1)).
struct EstimatePrimes {
    std::vector<std::uint32_t> primes;
    std::vector<double> none; // omega = 0
    std::vector<double> two;  // omega = 2
    std::size_t end[3] = {};  // the primes below EstimateBounds[i] are primes[0 .. end[i])
    // For the sieve's primes: whether each residue is a nonzero square, a byte each.
    std::vector<std::vector<std::uint8_t>> squares;
};

const EstimatePrimes& Primes()
{
    static const EstimatePrimes table = [] {
        EstimatePrimes t;
        for (const std::uint32_t p : PrimesUpTo(EstimateBounds[2] - 1)) {
            t.primes.push_back(p);
            const double P = p;
            t.none.push_back(std::log1p(1 / (P - 1)));
            t.two.push_back(p == 2 ? MinusInfinity : std::log1p(-1 / (P - 1)));
        }
        for (int i = 0; i < 3; ++i) {
            t.end[i] = static_cast<std::size_t>(
                std::lower_bound(t.primes.begin(), t.primes.end(), EstimateBounds[i]) - t.primes.begin());
        }
        for (std::size_t i = 0; i < t.end[0]; ++i) {
            const std::uint32_t p = t.primes[i];
            std::vector<std::uint8_t> square(p, 0);
            for (std::uint64_t x = 1; x < p; ++x) {
                square[x * x % p] = 1;
            }
            t.squares.push_back(std::move(square));
        }
        return t;
    }();
    return table;
}

// The Jacobi symbol (a / n) for odd n, binary: shifts and subtractions only.
int Jacobi(std::uint32_t a, std::uint32_t n)
{
    int result = 1;
    while (a != 0) {
        const int twos = __builtin_ctz(a);
        a >>= twos;
        if ((twos & 1) != 0 && (n % 8 == 3 || n % 8 == 5)) {
            result = -result;
        }
        if (a < n) {
            std::swap(a, n);
            if (a % 4 == 3 && n % 4 == 3) {
                result = -result;
            }
        }
        a -= n;
    }
    return n == 1 ? result : 0;
}

std::uint32_t Residue(Int128 v, std::uint32_t p)
{
    const auto r = static_cast<std::int64_t>(v % p);
    return static_cast<std::uint32_t>(r < 0 ? r + p : r);
}

// omega(p) from a, b, c mod p; the Legendre symbol of a nonzero residue from legendre.
template <typename Legendre>
std::uint32_t Omega(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t p, Legendre legendre)
{
    if (p == 2) {
        return static_cast<std::uint32_t>(c == 0) + static_cast<std::uint32_t>((a + b + c) % 2 == 0);
    }
    if (a != 0) {
        const std::uint64_t P = p;
        const std::uint64_t d = (std::uint64_t{b} * b % P + P - 4 * std::uint64_t{a} % P * c % P) % P;
        return d == 0 ? 1 : static_cast<std::uint32_t>(1 + legendre(static_cast<std::uint32_t>(d)));
    }
    return b != 0 ? 1 : c == 0 ? p : 0;
}

// ln((1 - omega/p) / (1 - 1/p)) of the i-th prime.
double LogFactor(const EstimatePrimes& t, std::size_t i, std::uint32_t omega)
{
    return omega == 0 ? t.none[i] : omega == 1 ? 0 : omega == 2 ? t.two[i] : MinusInfinity;
}

// The sum of the ln factors of f over the primes from EstimateBounds[from] (or 2 for
// from < 0) to below EstimateBounds[to]. About 40 ns a prime.
double LogFactorsBetween(const Quadratic& f, int from, int to)
{
    const EstimatePrimes& t = Primes();
    double sum = 0;
    for (std::size_t i = from < 0 ? 0 : t.end[from]; i < t.end[to]; ++i) {
        const std::uint32_t p = t.primes[i];
        const std::uint32_t omega = Omega(Residue(f.a, p), Residue(f.b, p), Residue(f.c, p), p,
            [p](std::uint32_t d) { return Jacobi(d, p); });
        sum += LogFactor(t, i, omega);
    }
    return sum;
}

// Whether C is 0 for a reason the sieve may not see: a common factor of a, b and c
// (perhaps a prime above the sieve's), 2 dividing every value, or a square discriminant.
bool KnownZero(const Quadratic& f)
{
    const auto magnitude = [](std::int64_t v) { return static_cast<std::uint64_t>(v < 0 ? -v : v); };
    if (std::gcd(magnitude(f.a), std::gcd(magnitude(f.b), magnitude(f.c))) > 1) {
        return true;
    }
    if (f.c % 2 == 0 && (f.a % 2 + f.b % 2) % 2 == 0) { // f(0) and f(1) even
        return true;
    }
    const Int128 d = Int128{f.b} * f.b - 4 * Int128{f.a} * f.c;
    if (d < 0) {
        return false;
    }
    auto s = static_cast<Int128>(std::sqrt(static_cast<long double>(d)));
    while (s > 0 && s * s > d) {
        --s;
    }
    while ((s + 1) * (s + 1) <= d) {
        ++s;
    }
    return s * s == d;
}

// The tables of one row for the sieve: for each sieving prime p, the ln factor of the
// polynomial at each offset j of the row (the sieved parameter at its first value + j)
// over one period, min(p, row length), repeated up to at least RunLength entries (or the
// row's length, if shorter) and one period more, so that any offset starts a run of whole
// periods that the block adds in one vectorised loop.
class RowTables {
public:
    static constexpr std::uint32_t RunLength = 1024;

    void Build(const SearchSpace& space, std::int64_t row)
    {
        const EstimatePrimes& t = Primes();
        row_ = row;
        tables_.resize(t.end[0]);
        Int128 start[3];
        Int128 step[3];
        for (int e = 0; e < 3; ++e) {
            start[e] = space.CoefficientAtRowStart(e, row);
            step[e] = space.PerSieved(e);
        }
        for (std::size_t i = 0; i < t.end[0]; ++i) {
            const std::uint32_t p = t.primes[i];
            Table& table = tables_[i];
            table.period = static_cast<std::uint32_t>(std::min<std::int64_t>(p, space.RowLength()));
            // A short row needs no run beyond its own length.
            const auto reach = static_cast<std::uint32_t>(std::min<std::int64_t>(RunLength, space.RowLength()));
            table.run = (reach + table.period - 1) / table.period * table.period;
            table.values.resize(table.run + table.period);
            std::uint32_t r[3];
            std::uint32_t dr[3];
            for (int e = 0; e < 3; ++e) {
                r[e] = Residue(start[e], p);
                dr[e] = Residue(step[e], p);
            }
            const std::vector<std::uint8_t>& square = t.squares[i];
            for (std::uint32_t j = 0; j < table.period; ++j) {
                std::uint32_t omega = 0;
                if (p == 2) {
                    omega = Omega(r[0], r[1], r[2], p, [](std::uint32_t) { return 0; });
                } else if (r[0] != 0) {
                    // b^2 - 4ac mod p with one 32-bit division (see the static_assert above).
                    const std::uint32_t d = (r[1] * r[1] + 4 * p * p - 4 * r[0] * r[2]) % p;
                    omega = d == 0 ? 1 : square[d] != 0 ? 2 : 0;
                } else {
                    omega = r[1] != 0 ? 1 : r[2] == 0 ? p : 0;
                }
                table.values[j] = static_cast<float>(LogFactor(t, i, omega));
                for (int e = 0; e < 3; ++e) {
                    r[e] += dr[e];
                    r[e] -= r[e] >= p ? p : 0;
                }
            }
            for (std::size_t j = table.period; j < table.values.size(); ++j) {
                table.values[j] = table.values[j - table.period];
            }
        }
        // Where the k^2 coefficient start + step * j is 0: nowhere, everywhere or at one offset.
        everywhereLinear_ = step[0] == 0 && start[0] == 0;
        linearAt_ = -1;
        if (step[0] != 0 && (-start[0]) % step[0] == 0) {
            const Int128 j = -start[0] / step[0];
            linearAt_ = j >= 0 && j < space.RowLength() ? static_cast<std::int64_t>(j) : -1;
        }
    }

    std::int64_t Row() const { return row_; }
    bool EverywhereLinear() const { return everywhereLinear_; }
    std::int64_t LinearAt() const { return linearAt_; }

    // estimates[0 .. count) = the sieve's estimates from offset on.
    void Estimate(std::int64_t offset, std::int64_t count, float* estimates) const
    {
        std::fill(estimates, estimates + count, 0.0F);
        for (const Table& table : tables_) {
            const float* values = table.values.data() + offset % table.period;
            for (std::int64_t i = 0; i < count;) {
                const std::int64_t n = std::min<std::int64_t>(count - i, table.run);
                AddRun(estimates + i, values, n); // a run is whole periods: the next starts at the same place
                i += n;
            }
        }
    }

private:
    struct Table {
        std::uint32_t period = 1;
        std::uint32_t run = 1;
        std::vector<float> values;
    };

    static void AddRun(float* __restrict sums, const float* __restrict values, std::int64_t n)
    {
        for (std::int64_t i = 0; i < n; ++i) {
            sums[i] += values[i];
        }
    }

    std::int64_t row_ = -1;
    std::vector<Table> tables_;
    bool everywhereLinear_ = false;
    std::int64_t linearAt_ = -1;
};

// A polynomial still in the running, with what is known of its C: ln C lies within
// Low() .. High().
struct Finalist {
    std::vector<std::int64_t> values;
    Quadratic f;
    ShiftClass key;
    double estimate = 0; // over the primes below EstimateBounds[level], for level < 3
    int level = 0;       // 3: constant holds C
    HardyLittlewood constant;

    double Low() const { return level == 3 ? std::log(constant.C) : estimate - EstimateMargins[level]; }
    double High() const { return level == 3 ? std::log(constant.C) : estimate + EstimateMargins[level]; }
};

struct ShiftClassHash {
    std::size_t operator()(const ShiftClass& k) const
    {
        const auto low = static_cast<std::uint64_t>(k.discriminant);
        const auto high = static_cast<std::uint64_t>(static_cast<UInt128>(k.discriminant) >> 64);
        std::uint64_t h = static_cast<std::uint64_t>(k.a) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<std::uint64_t>(k.b) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
        h ^= low + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h ^= high + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// The polynomials that may still be among the top: one per shift class, and none whose
// High() is below the bar, the top-th largest Low() (a top-th polynomial at least that
// good is known); besides them, while fewer than top have C > 0, the polynomials with C = 0
// of the smallest parameters.
class Shortlist {
public:
    explicit Shortlist(int top) : top_(static_cast<std::size_t>(top)), nextPrune_(2 * top_ + 64) { }

    double Bar() const { return bar_; }
    std::vector<Finalist>& Entries() { return entries_; }
    std::vector<Finalist>& Zeros() { return zeros_; }

    // A polynomial with C > 0.
    void Offer(Finalist&& x)
    {
        if (x.High() < bar_) {
            return;
        }
        const auto [at, added] = where_.try_emplace(x.key, entries_.size());
        if (!added) {
            Finalist& kept = entries_[at->second];
            if (x.values < kept.values) {
                kept = std::move(x);
            }
            return;
        }
        entries_.push_back(std::move(x));
        if (entries_.size() == top_ || entries_.size() >= nextPrune_) {
            Prune();
        }
    }

    // A polynomial with C = 0: wanted only while fewer than top have C > 0.
    void OfferZero(Finalist&& x)
    {
        if (entries_.size() >= top_) {
            return;
        }
        for (Finalist& kept : zeros_) {
            if (kept.key == x.key) {
                if (x.values < kept.values) {
                    kept = std::move(x);
                }
                return;
            }
        }
        const auto at = std::upper_bound(zeros_.begin(), zeros_.end(), x,
            [](const Finalist& u, const Finalist& v) { return u.values < v.values; });
        zeros_.insert(at, std::move(x));
        if (zeros_.size() > top_) {
            zeros_.pop_back();
        }
    }

    void Absorb(Shortlist&& other)
    {
        for (Finalist& x : other.entries_) {
            Offer(std::move(x));
        }
        for (Finalist& x : other.zeros_) {
            OfferZero(std::move(x));
        }
    }

    // Raises the bar to the top-th largest Low() and drops what falls below it.
    void Prune()
    {
        if (entries_.size() >= top_) {
            std::vector<double> lows;
            lows.reserve(entries_.size());
            for (const Finalist& x : entries_) {
                lows.push_back(x.Low());
            }
            std::nth_element(lows.begin(), lows.begin() + static_cast<std::ptrdiff_t>(top_ - 1), lows.end(),
                std::greater<>());
            bar_ = std::max(bar_, lows[top_ - 1]);
            std::erase_if(entries_, [this](const Finalist& x) { return x.High() < bar_; });
            zeros_.clear();
        }
        where_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            where_.emplace(entries_[i].key, i);
        }
        nextPrune_ = std::max(2 * entries_.size(), 2 * top_ + 64);
    }

private:
    std::size_t top_;
    double bar_ = MinusInfinity;
    std::vector<Finalist> entries_;
    std::unordered_map<ShiftClass, std::size_t, ShiftClassHash> where_;
    std::vector<Finalist> zeros_;
    std::size_t nextPrune_;
};

// The largest bar any thread knows: a candidate below it cannot be among the top anywhere.
class SharedBar {
public:
    double Get() const { return bar_.load(std::memory_order_relaxed); }
    void Raise(double bar)
    {
        double known = bar_.load(std::memory_order_relaxed);
        while (bar > known && !bar_.compare_exchange_weak(known, bar, std::memory_order_relaxed)) {
        }
    }

private:
    std::atomic<double> bar_{MinusInfinity};
};

// A piece of the sieve's work: indices first .. first + count - 1 of one row.
struct Piece {
    std::int64_t row = 0;
    std::int64_t offset = 0; // of first within its row
    std::int64_t count = 0;
};

constexpr std::int64_t BlockLength = 1 << 14; // estimates of a block, 64 KB, stay in the cache while the tables pass

RichPolynomial ToRich(Finalist&& x)
{
    return {std::move(x.values), x.f, std::move(x.constant)};
}

} // namespace

bool RicherFirst(const RichPolynomial& x, const RichPolynomial& y)
{
    if (x.constant.C != y.constant.C) {
        return x.constant.C > y.constant.C;
    }
    return x.values < y.values;
}

double EstimateLogC(const Quadratic& f, int level)
{
    return LogFactorsBetween(f, -1, std::clamp(level, 0, 2));
}

std::vector<float> SieveEstimates(const SearchSpace& space, IndexRange range)
{
    std::vector<float> estimates(static_cast<std::size_t>(range.Size()));
    RowTables tables;
    for (std::int64_t index = range.first; index < range.end;) {
        const std::int64_t row = index / space.RowLength();
        const std::int64_t offset = index % space.RowLength();
        const std::int64_t count = std::min({BlockLength, space.RowLength() - offset, range.end - index});
        if (tables.Row() != row) {
            tables.Build(space, row);
        }
        float* out = estimates.data() + (index - range.first);
        tables.Estimate(offset, count, out);
        for (std::int64_t j = 0; j < count; ++j) {
            if (tables.EverywhereLinear() || offset + j == tables.LinearAt()) {
                out[j] = std::numeric_limits<float>::quiet_NaN();
            }
        }
        index += count;
    }
    return estimates;
}

SearchResult SearchRichest(const SearchSpace& space, IndexRange range, int top, int threads,
    const std::function<void(double)>& progress, bool keepTies)
{
    top = std::clamp(top, 1, MaxTop);
    threads = std::max(threads, 1);
    Primes();
    SearchResult result;
    SearchStatistics& statistics = result.statistics;

    // The sieve's share of the time, for the progress: about 26 ns a polynomial against
    // 70 ms for each of some top + 10 ten-digit constants.
    const double sieveSeconds = 26e-9 * static_cast<double>(range.Size());
    const double sieveShare = sieveSeconds / (sieveSeconds + 0.07 * (top + 10) / threads);
    const std::thread::id caller = std::this_thread::get_id();

    std::mutex mutex; // for next, the shortlists handed in and the statistics
    std::int64_t next = range.first;
    std::atomic<std::int64_t> done{0};
    std::vector<Shortlist> handedIn;
    SharedBar shared;
    ThreadTeam team;
    team.Run(threads, [&] {
        Shortlist shortlist(top);
        RowTables tables;
        std::vector<float> estimates(BlockLength);
        SearchStatistics mine;
        for (;;) {
            Piece piece;
            {
                const std::lock_guard lock(mutex);
                if (next >= range.end || team.Stopped()) {
                    break;
                }
                piece.row = next / space.RowLength();
                piece.offset = next % space.RowLength();
                piece.count = std::min({BlockLength, space.RowLength() - piece.offset, range.end - next});
                next += piece.count;
            }
            if (tables.Row() != piece.row) {
                tables.Build(space, piece.row);
            }
            if (!tables.EverywhereLinear()) {
                tables.Estimate(piece.offset, piece.count, estimates.data());
                const std::int64_t linear = tables.LinearAt() - piece.offset;
                mine.quadratics += piece.count - (linear >= 0 && linear < piece.count ? 1 : 0);
                // The float sums are within 1e-5 of the exact ones; the margin is far wider.
                double admit = std::max(shortlist.Bar(), shared.Get()) - EstimateMargins[0] - 1e-4;
                for (std::int64_t j = 0; j < piece.count; ++j) {
                    if (static_cast<double>(estimates[static_cast<std::size_t>(j)]) < admit || j == linear) {
                        continue;
                    }
                    Finalist x;
                    x.values = space.ValuesAt(piece.row * space.RowLength() + piece.offset + j);
                    x.f = space.At(x.values);
                    x.key = ShiftClassOf(x.f);
                    x.estimate = estimates[static_cast<std::size_t>(j)];
                    if (x.estimate == MinusInfinity || KnownZero(x.f)) {
                        x.level = 3; // its C, 0, is known; the reason comes at the end
                        shortlist.OfferZero(std::move(x));
                        continue;
                    }
                    x.estimate += LogFactorsBetween(x.f, 0, 1);
                    x.level = 1;
                    ++mine.estimatedAgain;
                    if (x.High() >= shared.Get()) {
                        shortlist.Offer(std::move(x));
                        admit = std::max(shortlist.Bar(), shared.Get()) - EstimateMargins[0] - 1e-4;
                    }
                }
                shared.Raise(shortlist.Bar());
            }
            const std::int64_t total = done += piece.count;
            if (progress && std::this_thread::get_id() == caller) {
                progress(sieveShare * static_cast<double>(total) / static_cast<double>(range.Size()));
            }
        }
        const std::lock_guard lock(mutex);
        handedIn.push_back(std::move(shortlist));
        statistics.quadratics += mine.quadratics;
        statistics.estimatedAgain += mine.estimatedAgain;
    });

    Shortlist all(top);
    for (Shortlist& list : handedIn) {
        all.Absorb(std::move(list));
    }
    all.Prune();

    // Refine, the highest first, until every polynomial that can reach the bar has its
    // ten-digit C; each round refines one step as many as there are threads.
    std::int64_t computed = 0;
    const double expected = top + 10;
    for (;;) {
        std::vector<Finalist>& entries = all.Entries();
        std::vector<std::size_t> pending;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].level < 3 && entries[i].High() >= all.Bar()) {
                pending.push_back(i);
            }
        }
        if (pending.empty()) {
            break;
        }
        const std::size_t batch = std::min(pending.size(), static_cast<std::size_t>(threads));
        std::partial_sort(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(batch), pending.end(),
            [&](std::size_t u, std::size_t v) { return entries[u].High() > entries[v].High(); });
        std::vector<double> deviations(batch, 0);
        SharePieces(static_cast<std::int64_t>(batch), threads, [&](std::int64_t b) {
            Finalist& x = entries[pending[static_cast<std::size_t>(b)]];
            if (x.level == 1) {
                x.estimate += LogFactorsBetween(x.f, 1, 2);
                x.level = 2;
            } else {
                x.constant = HardyLittlewoodConstant(x.f);
                deviations[static_cast<std::size_t>(b)] = std::fabs(std::log(x.constant.C) - x.estimate);
                x.level = 3;
            }
        });
        for (std::size_t b = 0; b < batch; ++b) {
            if (entries[pending[b]].level == 3) {
                ++computed;
                statistics.largestDeviation = std::max(statistics.largestDeviation, deviations[b]);
            } else {
                ++statistics.estimatedAgain;
            }
        }
        all.Prune();
        if (progress) {
            progress(sieveShare + (1 - sieveShare) * std::min(0.99, static_cast<double>(computed) / expected));
        }
    }
    statistics.computed = computed;

    std::vector<RichPolynomial>& richest = result.richest;
    for (Finalist& x : all.Entries()) {
        richest.push_back(ToRich(std::move(x)));
    }
    std::sort(richest.begin(), richest.end(), RicherFirst);
    if (richest.size() < static_cast<std::size_t>(top)) {
        for (Finalist& x : all.Zeros()) {
            if (richest.size() == static_cast<std::size_t>(top)) {
                break;
            }
            x.constant = HardyLittlewoodConstant(x.f); // for the reason
            richest.push_back(ToRich(std::move(x)));
        }
    }
    result.richest = MergeRichest(std::move(richest), top, keepTies);
    if (progress) {
        progress(1);
    }
    return result;
}

std::vector<RichPolynomial> MergeRichest(std::vector<RichPolynomial> all, int top, bool keepTies)
{
    std::sort(all.begin(), all.end(), RicherFirst);
    std::vector<RichPolynomial> merged;
    std::unordered_map<ShiftClass, std::size_t, ShiftClassHash> seen;
    for (RichPolynomial& x : all) {
        // In this order the first of a class has the smallest parameters among those of its C.
        if (seen.emplace(ShiftClassOf(x.f), merged.size()).second) {
            merged.push_back(std::move(x));
        }
    }
    std::size_t keep = std::min(merged.size(), static_cast<std::size_t>(std::max(top, 1)));
    if (keepTies) {
        while (keep > 0 && keep < merged.size() && merged[keep].constant.C > 0
            && merged[keep].constant.C == merged[keep - 1].constant.C) {
            ++keep;
        }
    }
    merged.resize(keep);
    return merged;
}

} // namespace varnik
