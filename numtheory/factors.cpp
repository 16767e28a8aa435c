// The prime factors of a number.
#include "factors.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "montgomery.h"
#include "primality.h"

namespace varnik {

namespace {

constexpr std::uint64_t TrialLimit = 1000;

// A non-trivial factor of the odd composite n by Pollard's rho in Brent's form,
// x -> x^2 + c in Montgomery form, the differences multiplied together so that
// one gcd serves a block of steps; on a cycle without a factor, the next c.
std::uint64_t SplitFactor(std::uint64_t n)
{
    const Montgomery m(n);
    constexpr std::uint64_t Block = 128;
    for (std::uint64_t c = 1;; ++c) {
        const std::uint64_t addend = m.From(c);
        const auto step = [&](std::uint64_t x) { return m.Add(m.Multiply(x, x), addend); };
        std::uint64_t y = m.From(2);
        std::uint64_t x = y;
        std::uint64_t saved = y;
        std::uint64_t product = m.One();
        std::uint64_t g = 1;
        for (std::uint64_t length = 1; g == 1; length *= 2) {
            x = y;
            for (std::uint64_t i = 0; i < length; ++i) {
                y = step(y);
            }
            for (std::uint64_t done = 0; done < length && g == 1; done += Block) {
                saved = y;
                const std::uint64_t steps = std::min(Block, length - done);
                for (std::uint64_t i = 0; i < steps; ++i) {
                    y = step(y);
                    product = m.Multiply(product, x > y ? x - y : y - x);
                }
                g = std::gcd(product, n);
            }
        }
        if (g == n) {
            // The block overshot: retrace it one step at a time from where it began.
            do {
                saved = step(saved);
                g = std::gcd(x > saved ? x - saved : saved - x, n);
            } while (g == 1);
        }
        if (g != n) {
            return g;
        }
    }
}

// The largest r with r^2 <= n.
std::uint64_t IntegerSquareRoot(std::uint64_t n)
{
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && (r > 0xFFFF'FFFFULL || r * r > n)) {
        --r;
    }
    while (r < 0xFFFF'FFFFULL && (r + 1) * (r + 1) <= n) {
        ++r;
    }
    return r;
}

// Appends the prime factors of n (odd, no factor below TrialLimit), unsorted.
void SplitIntoPrimes(std::uint64_t n, std::vector<std::uint64_t>& primes)
{
    if (n == 1) {
        return;
    }
    if (IsPrime64(n)) {
        primes.push_back(n);
        return;
    }
    // The square of a prime is split by its root: rho would need both of its
    // cycles to part, which for p^2 they often do not.
    const std::uint64_t root = IntegerSquareRoot(n);
    const std::uint64_t d = root * root == n ? root : SplitFactor(n);
    SplitIntoPrimes(d, primes);
    SplitIntoPrimes(n / d, primes);
}

} // namespace

std::vector<PrimePower> Factorise(std::uint64_t number)
{
    std::vector<PrimePower> factors;
    const auto divideOut = [&](std::uint64_t divisor) {
        int exponent = 0;
        while (number % divisor == 0) {
            number /= divisor;
            ++exponent;
        }
        if (exponent > 0) {
            factors.push_back({divisor, exponent});
        }
    };
    if (number == 0) {
        return factors;
    }
    divideOut(2);
    divideOut(3);
    for (std::uint64_t d = 5; d < TrialLimit && d <= number / d; d += 6) {
        divideOut(d);
        divideOut(d + 2);
    }
    if (number < TrialLimit * TrialLimit) {
        if (number > 1) {
            factors.push_back({number, 1}); // no factor below its square root
        }
        return factors;
    }
    std::vector<std::uint64_t> primes;
    SplitIntoPrimes(number, primes);
    std::sort(primes.begin(), primes.end());
    for (const std::uint64_t p : primes) {
        if (!factors.empty() && factors.back().prime == p) {
            ++factors.back().exponent;
        } else {
            factors.push_back({p, 1});
        }
    }
    return factors;
}

} // namespace varnik
