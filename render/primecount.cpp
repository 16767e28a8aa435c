// --count-k: how many values of the marked polynomial over a range of k are prime,
// beside the number the Hardy–Littlewood conjecture expects.
#include "primecount.h"

#include <charconv>
#include <cstdio>

#include "options.h"

namespace varnik {

namespace {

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
    PrimeCount result;
    try {
        result = CountPrimeValues(f, range, threads, [&progress](double done) { progress.Update(done); });
    } catch (const BadInput&) {
        throw;
    } catch (const std::invalid_argument& error) {
        throw BadInput(error.what());
    }
    progress.Finish();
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
    // E rounded half up to tenths from its exact units.
    const Int128 tenths = (count.expectedUnits + ExpectedUnitsPerOne / 20) / (ExpectedUnitsPerOne / 10);
    char line[160];
    std::snprintf(line, sizeof line, "primes=%llu values=%llu expected=%llu.%u C=",
        static_cast<unsigned long long>(count.primes), static_cast<unsigned long long>(count.values),
        static_cast<unsigned long long>(tenths / 10), static_cast<unsigned>(tenths % 10));
    if (count.constant.C == 0) {
        return line + std::string("0 (") + count.constant.whyZeroEnglish + ")";
    }
    char constant[32];
    std::snprintf(constant, sizeof constant, "%#.6g", count.constant.C);
    return line + std::string(constant);
}

} // namespace varnik
