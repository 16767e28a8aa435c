// The compact prime table: one bit per odd number.
#include "primebits.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "sievingprimes.h"
#include "workshare.h"

namespace varnik {

namespace {

// Each piece covers this many odd numbers: its bytes fit in the cache while it is
// sieved, and it fills whole 64-bit words.
constexpr std::int64_t PieceOdds = std::int64_t{1} << 18;

} // namespace

TPrimeBits::TPrimeBits(std::int64_t maxNumber, int threads) : maxNumber_(std::max<std::int64_t>(maxNumber, 0))
{
    const std::int64_t odds = maxNumber_ / 2 + 1; // odd numbers 1, 3, ..., up to maxNumber and one beyond
    bits_.assign(static_cast<std::size_t>((odds + 63) / 64), 0);

    // The odd primes up to the square root, from the shared list of sieving primes.
    const auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(maxNumber_))) + 1;
    std::vector<std::int64_t> basePrimes;
    for (const std::int64_t p : SmallPrimes()) {
        if (p > root) {
            break;
        }
        if (p != 2) {
            basePrimes.push_back(p);
        }
    }

    // Piece by piece: a byte per odd number 2i + 1, i in [first, first + PieceOdds),
    // crossed out from p^2 in steps of 2p, then packed into the piece's own words.
    const std::int64_t pieces = (odds + PieceOdds - 1) / PieceOdds;
    std::atomic<std::int64_t> nextPiece{0}; // each worker takes the next piece left
    const auto sievePiecesLeft = [&] {
        std::vector<std::uint8_t> prime(static_cast<std::size_t>(PieceOdds));
        for (std::int64_t piece = nextPiece++; piece < pieces; piece = nextPiece++) {
            const std::int64_t first = piece * PieceOdds;
            const std::int64_t count = std::min(PieceOdds, odds - first);
            std::fill_n(prime.begin(), count, 1);
            for (const std::int64_t p : basePrimes) {
                const std::int64_t square = p * p;
                if (square / 2 >= first + count) {
                    break;
                }
                // The first odd multiple of p from p^2 on whose index is in the piece.
                std::int64_t i = square / 2;
                if (i < first) {
                    const std::int64_t start = 2 * first + 1;        // the piece's first number
                    std::int64_t multiple = (start + p - 1) / p * p; // the first multiple >= start
                    multiple += (multiple % 2 == 0) ? p : 0;         // made odd
                    i = multiple / 2;
                }
                for (; i < first + count; i += p) {
                    prime[static_cast<std::size_t>(i - first)] = 0;
                }
            }
            if (first == 0) {
                prime[0] = 0; // 1 is not prime
            }
            for (std::int64_t j = 0; j < count; ++j) {
                if (prime[static_cast<std::size_t>(j)] != 0 && 2 * (first + j) + 1 <= maxNumber_) {
                    const auto index = static_cast<std::uint64_t>(first + j);
                    bits_[index >> 6] |= std::uint64_t{1} << (index & 63);
                }
            }
        }
    };
    // Pieces are multiples of 64 odd numbers, so no two workers share a word.
    ThreadTeam(StartThread).Run(threads, sievePiecesLeft);
}

} // namespace varnik
