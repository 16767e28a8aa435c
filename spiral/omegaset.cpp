// The numbers by their count of prime factors.
#include "omegaset.h"

#include <cmath>

#include "factors.h"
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

std::vector<std::pair<TColor, std::string>> OmegaSet::Legend() const
{
    return {{clBlue, "1 Primfaktor"}, {clOrange, "2 Primfaktoren"}, {clBluishGreen, "3 Primfaktoren"},
        {clReddishPurple, "4 Primfaktoren"}, {clBlack, "5 oder mehr"}};
}

} // namespace varnik
