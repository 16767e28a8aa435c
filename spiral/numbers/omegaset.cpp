// The numbers by their count of prime factors.
#include "omegaset.h"

#include <algorithm>
#include <cmath>

#include "factors.h"
#include "primality.h"
#include "sievingprimes.h"
#include "primetable.h"
#include "workshare.h"

namespace varnik {

std::uint8_t OmegaIndex(int omega)
{
    return omega <= 1 ? BlueIndex : static_cast<std::uint8_t>(PaletteIndex(clOrange) + std::min(omega, 5) - 2);
}

TColor OmegaSet::ColourOf(std::uint64_t n) const
{
    if (n < 2) {
        return 0;
    }
    int omega = 0;
    for (const PrimePower& power : Factorise(n)) {
        omega += static_cast<int>(power.exponent);
    }
    return PictureColours[OmegaIndex(omega)];
}

NumberClasses OmegaSet::ClassesUpTo(std::int64_t end, int threads) const
{
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(end) + 1, 0);
    const auto root = static_cast<std::int32_t>(std::sqrt(static_cast<double>(end))) + 1;
    std::vector<std::int64_t> primes;
    if (root >= 2) {
        TPrimeTable IsPrime;
        FillPrimeTable(IsPrime, std::max(root, 6));
        for (std::int64_t p = 2; p <= root; ++p) {
            if (IsPrime[static_cast<std::size_t>(p)] != 0) {
                primes.push_back(p);
            }
        }
    }
    constexpr std::int64_t Piece = 1 << 18;
    SharePieces((end + Piece) / Piece, threads, [&](std::int64_t piece) {
        const std::int64_t low = piece * Piece;
        const std::int64_t high = std::min(end, low + Piece - 1);
        std::vector<std::uint64_t> rest(static_cast<std::size_t>(high - low + 1));
        std::vector<std::uint8_t> count(rest.size(), 0);
        for (std::size_t i = 0; i < rest.size(); ++i) {
            rest[i] = static_cast<std::uint64_t>(low) + i;
        }
        for (const std::int64_t p : primes) {
            if (p * p > high) {
                break;
            }
            for (std::int64_t power = p; power <= high; power *= p) {
                for (std::int64_t m = (low + power - 1) / power * power; m <= high; m += power) {
                    const auto i = static_cast<std::size_t>(m - low);
                    ++count[i];
                    rest[i] /= static_cast<std::uint64_t>(p);
                }
                if (power > high / p) {
                    break;
                }
            }
        }
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const std::int64_t n = low + static_cast<std::int64_t>(i);
            if (n >= 2) {
                indices[static_cast<std::size_t>(n)] = OmegaIndex(count[i] + (rest[i] > 1 ? 1 : 0));
            }
        }
    });
    return NumberClasses(std::move(indices));
}

namespace {

// The primes below 1.4 * 10^6, whose cube lies beyond every number a view shows
// (below 2.7 * 10^18), each with its reciprocal: made once per process.
struct FarPrime {
    std::uint32_t p;
    double reciprocal;
};
const std::vector<FarPrime>& FarSievingPrimes()
{
    static const std::vector<FarPrime> primes = [] {
        std::vector<FarPrime> made;
        for (const std::uint32_t p : PrimesUpTo(1'400'000)) {
            made.push_back({p, 1.0 / p});
        }
        return made;
    }();
    return primes;
}

// n mod p for n below 2^63. The quotient from the reciprocal is off by at most a
// few (a double's 53 bits of n / p, p at least 2^9), and the remainder is then
// set right by adding or taking away p: a multiplication in place of a 64-bit
// division, which is most of a far run's time.
std::uint64_t Remainder(std::uint64_t n, const FarPrime& prime)
{
    const auto p = static_cast<std::int64_t>(prime.p);
    if (p < 512) {
        return n % prime.p;
    }
    const auto q = static_cast<std::int64_t>(static_cast<double>(n) * prime.reciprocal);
    std::int64_t r = static_cast<std::int64_t>(n) - q * p;
    while (r < 0) {
        r += p;
    }
    while (r >= p) {
        r -= p;
    }
    return static_cast<std::uint64_t>(r);
}

// The largest b with b^3 <= n.
std::uint64_t CubeRoot(std::uint64_t n)
{
    auto b = static_cast<std::uint64_t>(std::cbrt(static_cast<double>(n)));
    while (b > 0 && b * b * b > n) {
        --b;
    }
    while ((b + 1) * (b + 1) * (b + 1) <= n) {
        ++b;
    }
    return b;
}

// A run shorter than this, far out, is sieved by the primes up to ShortRunBound
// alone: sieving it by every prime below the cube root costs some 78,000
// remainders however short it is (near 10^18), most of a drag step's time on
// the square spiral's rings, whose picture cuts the runs short; what the short
// sieve leaves of a number is told apart one by one instead (RoughFactors).
constexpr std::size_t ShortRun = 24;
constexpr std::uint64_t ShortRunBound = 1 << 12;

// How many prime factors (with multiplicity, at most limit) rest has, none of them
// up to bound: prime below bound^2 or by the test; composite, two below bound^3,
// else as many as its factorisation (Pollard's rho, which rarely has to run long
// since rest's smallest factor is mostly far below its square root) shows.
int RoughFactors(std::uint64_t rest, std::uint64_t bound, int limit)
{
    if (rest < bound * bound || IsPrime64(rest)) {
        return 1;
    }
    if (limit <= 2 || rest / bound < bound * bound) {
        return 2;
    }
    int omega = 0;
    for (const PrimePower& power : Factorise(rest)) {
        omega += power.exponent;
    }
    return std::min(omega, limit);
}

} // namespace

std::vector<std::uint8_t> OmegaSet::ClassesOfRun(std::uint64_t first, std::size_t count) const
{
    std::vector<std::uint8_t> classes(count, 0);
    if (count == 0) {
        return classes;
    }
    const std::uint64_t last = first + (count - 1);
    const std::uint64_t cube = CubeRoot(last) + 1; // the rest then has at most two prime factors
    const std::uint64_t bound = count < ShortRun ? std::min(cube, ShortRunBound) : cube;
    if (bound > FarSievingPrimes().back().p) { // beyond every view: factorise one by one
        for (std::size_t i = 0; i < count; ++i) {
            classes[i] = ClassOf(ColourOf(first + i));
        }
        return classes;
    }
    std::vector<std::uint64_t> rest(count);
    std::vector<std::uint8_t> factors(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        rest[i] = first + i;
    }
    for (const FarPrime& prime : FarSievingPrimes()) {
        const std::uint32_t p = prime.p;
        if (p > bound) {
            break;
        }
        // Each power of p that divides a number of the run divides out one more p.
        // A run that holds no multiple of p holds none of its powers: most large
        // primes cost one remainder, not one per power.
        for (std::uint64_t power = p;; power *= p) {
            const std::uint64_t below = power == p ? Remainder(first, prime) : first % power;
            const std::uint64_t offset = (power - below) % power; // first + offset: the first multiple
            if (offset >= count) {
                break;
            }
            for (std::uint64_t i = offset; i < count; i += power) {
                rest[i] /= p;
                ++factors[i];
            }
            if (power > last / p) {
                break;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (first + i < 2) {
            continue;
        }
        int omega = factors[i];
        if (rest[i] > 1 && omega < 5) {
            omega += RoughFactors(rest[i], bound, 5 - omega);
        }
        classes[i] = OmegaIndex(std::max(omega, 1));
    }
    return classes;
}

std::string OmegaSet::ReadoutLine(std::uint64_t n) const
{
    if (n < 2) {
        return {};
    }
    int omega = 0;
    for (const PrimePower& power : Factorise(n)) {
        omega += static_cast<int>(power.exponent);
    }
    return std::to_string(omega) + " Primfaktoren mit Vielfachheit";
}

std::vector<std::pair<TColor, std::string>> OmegaSet::Legend() const
{
    return {{clBlue, "1 Primfaktor"}, {clOrange, "2 Primfaktoren"}, {clBluishGreen, "3 Primfaktoren"},
        {clReddishPurple, "4 Primfaktoren"}, {clBlack, "5 oder mehr"}};
}

} // namespace varnik
