// --count-k: how many values of the marked polynomial over a range of k are prime,
// beside the number the Hardy–Littlewood conjecture expects.
#include "primecount.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <thread>
#include <vector>

#include "options.h"
#include "primality.h"
#include "primeruns.h"
#include "workshare.h"

namespace varnik {

namespace {

constexpr std::int64_t PieceTerms = 1 << 16;

struct PieceCount {
    std::uint64_t primes = 0;
    std::uint64_t values = 0;
    double inverseLogs = 0;
};

PieceCount CountPiece(const Quadratic& f, std::int64_t first, std::int64_t last, std::vector<std::uint8_t>& flags)
{
    PieceCount count;
    count.inverseLogs = InverseLogSum(f, first, last);
    if (f.a == 0 && (f.b == 1 || f.b == -1)) {
        // Consecutive numbers, rising or falling: one sieved run of those at least 2.
        const Int128 ends[2] = {Evaluate(f, first), Evaluate(f, last)};
        const Int128 low = std::max<Int128>(2, std::min(ends[0], ends[1]));
        const Int128 high = std::max(ends[0], ends[1]);
        if (high >= low) {
            const auto size = static_cast<std::size_t>(high - low + 1);
            PrimeFlagsOfRun(static_cast<std::uint64_t>(low), size, flags);
            count.values = size;
            count.primes = static_cast<std::uint64_t>(
                std::count(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(size), 1));
        }
        return count;
    }
    for (std::int64_t k = first;; ++k) {
        const Int128 value = Evaluate(f, k);
        if (value >= 2) {
            ++count.values;
            count.primes += IsPrime64(static_cast<std::uint64_t>(value)) ? 1 : 0;
        }
        if (k == last) {
            break;
        }
    }
    return count;
}

std::int64_t ParseK(const std::string& text, const std::string& whole)
{
    std::int64_t k = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), k);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || k < 0) {
        throw BadInput("count-k '" + whole + "' is not of the form A..B with whole numbers 0 <= A <= B < 2^63");
    }
    return k;
}

} // namespace

KRange ParseKRange(const std::string& text)
{
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) {
        throw BadInput("count-k '" + text + "' is not of the form A..B, e.g. 1..1000000");
    }
    const KRange range{ParseK(text.substr(0, dots), text), ParseK(text.substr(dots + 2), text)};
    if (range.first > range.last) {
        throw BadInput("count-k '" + text + "' is empty: A must not exceed B");
    }
    return range;
}

PrimeCount CountPolynomialPrimes(const Quadratic& f, KRange range, int threads, Progress& progress)
{
    const std::int64_t first = range.first;
    const std::int64_t last = range.last;
    if (last - first >= MaxCountTerms) {
        throw BadInput("count-k " + std::to_string(first) + ".." + std::to_string(last)
            + " has too many terms: at most 10000000000");
    }
    // The largest value lies at an end, or at the top of a falling parabola.
    Int128 largest = std::max(Evaluate(f, first), Evaluate(f, last));
    if (f.a < 0) {
        const auto top = static_cast<std::int64_t>(std::clamp<Int128>(-Int128{f.b} / (2 * Int128{f.a}), first, last));
        for (std::int64_t k = std::max(first, top - 1); k <= std::min(last, top + 1); ++k) {
            largest = std::max(largest, Evaluate(f, k));
        }
    }
    if (largest >= (Int128{1} << 64)) {
        throw BadInput("the values of " + FormatPolynomial(f) + " for k = " + std::to_string(first) + ".."
            + std::to_string(last) + " reach 2^64; the count covers values below 2^64 only");
    }

    const std::int64_t pieces = (last - first) / PieceTerms + 1;
    std::vector<PieceCount> counts(static_cast<std::size_t>(pieces));
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
    const std::thread::id caller = std::this_thread::get_id();
    ThreadTeam team;
    team.Run(static_cast<int>(std::clamp<std::int64_t>(threads, 1, pieces)), [&] {
        std::vector<std::uint8_t> flags;
        const bool reports = std::this_thread::get_id() == caller; // the calling thread shows the progress
        for (std::int64_t piece = next++; piece < pieces && !team.Stopped(); piece = next++) {
            const std::int64_t start = first + piece * PieceTerms;
            const std::int64_t end = last - start < PieceTerms ? last : start + PieceTerms - 1;
            counts[static_cast<std::size_t>(piece)] = CountPiece(f, start, end, flags);
            ++done;
            if (reports) {
                progress.Update(static_cast<double>(done) / static_cast<double>(pieces));
            }
        }
    });
    PrimeCount result;
    result.constant = HardyLittlewoodConstant(f);
    progress.Finish();
    double inverseLogs = 0;
    for (const PieceCount& count : counts) {
        result.primes += count.primes;
        result.values += count.values;
        inverseLogs += count.inverseLogs;
    }
    result.expected = result.constant.C * inverseLogs;
    if (!result.constant.accurate) {
        std::fprintf(stderr,
            "varnik-render: note: the discriminant of %s is too large for the L-series; C is the "
            "Euler product over the primes below 2^22, good to 3 or 4 digits\n",
            FormatPolynomial(f).c_str());
    }
    return result;
}

std::string PrimeCountLine(const PrimeCount& count)
{
    char line[160];
    std::snprintf(line, sizeof line,
        "primes=%llu values=%llu expected=%.1f C=", static_cast<unsigned long long>(count.primes),
        static_cast<unsigned long long>(count.values), count.expected);
    if (count.constant.C == 0) {
        return line + std::string("0 (") + count.constant.whyZeroEnglish + ")";
    }
    char constant[32];
    std::snprintf(constant, sizeof constant, "%#.6g", count.constant.C);
    return line + std::string(constant);
}

} // namespace varnik
