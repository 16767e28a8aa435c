// The polynomial sieve itself, window by window.
#include "windowsieve.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <vector>

#include <primesieve.hpp>

#include "quadraticroots.h"
#include "rootsmodprime.h"
#include "sievingprimes.h"
#include "workshare.h"

namespace varnik {

namespace {

// Whole blocks are whole words of the bitmap, so threads on different pieces never write the same
// word.
constexpr std::int64_t BlocksPerPiece = 8;                        // blocks a thread takes at a time
constexpr std::uint64_t SmallPrimeBound = std::uint64_t{1} << 21; // primes below keep their roots
constexpr int RoundPieces = 16;
// The numbers of one piece of a round of large primes: libprimesieve takes some
// milliseconds to start near 10^12 (its own sieving primes), so the pieces grow with
// the primes, from 2^20 to 2^26 numbers; and the pieces of a round, so that a round
// spans at most 2^27 numbers there (its roots some 80 MB).
std::uint64_t PieceNumbers(std::uint64_t low) { return std::clamp<std::uint64_t>(low >> 14, 1 << 20, 1 << 26); }
// Near 2^21 a piece is 2^20 numbers and the round is capped at 16 pieces, 2^24 numbers; near 2^40
// a piece is 2^26 and the round has 2.
int PiecesOfRound(std::uint64_t low)
{
    return static_cast<int>(std::clamp<std::uint64_t>((std::uint64_t{1} << 27) / PieceNumbers(low), 1, RoundPieces));
}
// The offset from start to the first k >= start with k = r mod p.
std::uint64_t FirstOffset(std::int64_t start, std::uint64_t p, std::uint64_t r)
{
    // For p = 7, r = 2 and start = 10, s is 3 and the offset 6. start must not be negative: the
    // cast to unsigned would change its residue modulo an odd p.
    const std::uint64_t s = static_cast<std::uint64_t>(start) % p;
    return r >= s ? r - s : r + p - s;
}


// A plain read and write of the whole word, not atomic: threads crossing off at once must own
// separate words.
void ClearBit(std::vector<std::uint64_t>& bits, std::uint64_t i) { bits[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }

struct SmallRoot {
    std::uint32_t p;
    std::uint32_t r;
};

// The sieve itself, window by window.
class WindowSieve {
public:
    // Finds the small primes' roots once, for use in every window. The plan is held by reference
    // and must outlive this object.
    WindowSieve(const Quadratic& f, KRange range, int threads, const SievePlan& plan,
        const std::function<void(double)>& progress)
        : f_(f), range_(range), threads_(threads), plan_(plan), progress_(progress)
    {
        if (QuadraticRoots::Takes(f)) {
            quadraticRoots_.emplace(f);
        }
        std::vector<std::uint64_t> small;
        // Stops at SmallPrimeBound, from which CrossLarge makes the primes round by round instead
        // of keeping their roots.
        PrimesBetween(2, std::min(plan.bound + 1, SmallPrimeBound), SmallPrimes(), small);
        for (const std::uint64_t p : small) {
            std::array<std::uint64_t, 2> roots{};
            const int count = RootsModPrime(f, p, roots);
            if (count == EveryResidue) {
                everyComposite_ = true;
            }
            for (int i = 0; i < count; ++i) {
                smallRoots_.push_back({static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(roots[i])});
            }
        }
    }

    BlockCount Run()
    {
        BlockCount count;
        // Rounds up, so a shorter last window is counted: 10 values in windows of 4 give 9 / 4 + 1
        // = 3.
        const std::int64_t windows = (range_.last - range_.first) / plan_.windowK + 1;
        bits_.assign(static_cast<std::size_t>(plan_.windowK / 64), 0);
        for (std::int64_t w = 0; w < windows; ++w) {
            start_ = range_.first + w * plan_.windowK;
            length_ = std::min(plan_.windowK, range_.last - start_ + 1);
            // Every k starts as a survivor, and bits past length_ must end up 0, because the tally
            // counts whole words. With length_ = 100, word 1 keeps its low 36 bits and words from
            // 2 on are cleared.
            std::fill(bits_.begin(), bits_.end(), ~std::uint64_t{0});
            if (length_ % 64 != 0) {
                bits_[static_cast<std::size_t>(length_ / 64)] = (std::uint64_t{1} << (length_ % 64)) - 1;
            }
            std::fill(bits_.begin() + (length_ + 63) / 64, bits_.end(), 0);
            const auto report = [&](double share) {
                if (progress_) {
                    progress_((static_cast<double>(w) + share) / static_cast<double>(windows));
                }
            };
            if (!everyComposite_) {
                CrossSmall();
                report(0.1);
            }
            // Rounds cover low <= p < high, and high stops at bound + 1 so that the bound itself
            // is included. A round that finds a prime dividing every value ends the loop.
            for (std::uint64_t low = SmallPrimeBound, high = 0; low <= plan_.bound && !everyComposite_; low = high) {
                high = std::min(plan_.bound + 1, low + PieceNumbers(low) * static_cast<std::uint64_t>(PiecesOfRound(low)));
                CrossLarge(low, high);
                report(0.1 + 0.8 * static_cast<double>(low - SmallPrimeBound) / static_cast<double>(plan_.bound));
            }
            // Values up to S are still tested without their bits, so a prime value equal to the
            // common divisor is counted: k^2 + k + 2 is always even, yet gives 2 at k = 0.
            if (everyComposite_) {
                std::fill(bits_.begin(), bits_.end(), 0);
            }
            Tally(count);
            report(1);
        }
        return count;
    }

private:
    std::int64_t Pieces() const { return (length_ + SieveBlockK * BlocksPerPiece - 1) / (SieveBlockK * BlocksPerPiece); }

    void CrossSmall()
    {
        SharePieces(Pieces(), threads_, [&](std::int64_t piece) {
            const std::int64_t pieceStart = piece * SieveBlockK * BlocksPerPiece;
            // Each root's next offset, relative to the current block. It costs one division per
            // root and piece; later blocks carry it on by subtraction, and as it is local, pieces
            // can run in any order.
            std::vector<std::uint64_t> next(smallRoots_.size());
            for (std::size_t i = 0; i < smallRoots_.size(); ++i) {
                next[i] = FirstOffset(start_ + pieceStart, smallRoots_[i].p, smallRoots_[i].r);
            }
            for (std::int64_t block = pieceStart; block < std::min(length_, pieceStart + SieveBlockK * BlocksPerPiece);
                 block += SieveBlockK) {
                const auto size = static_cast<std::uint64_t>(std::min(SieveBlockK, length_ - block));
                const auto base = static_cast<std::uint64_t>(block);
                for (std::size_t i = 0; i < smallRoots_.size(); ++i) {
                    const std::uint64_t p = smallRoots_[i].p;
                    std::uint64_t j = next[i];
                    for (; j < size; j += p) {
                        ClearBit(bits_, base + j);
                    }
                    // Rebases the first multiple past this block onto the next one: with size 16,
                    // p = 5 and a start at 3, bits 3, 8 and 13 are cleared, j ends at 18 and the
                    // next block starts at 2.
                    next[i] = j - size;
                }
            }
        });
    }

    // Works in two shared steps: threads first fill one list of roots per piece of primes, then
    // each crosses its own part of the window with all the lists, which by then are only read.
    void CrossLarge(std::uint64_t low, std::uint64_t high)
    {
        std::vector<std::vector<PrimeRoot>>& roots = largeRoots_;
        const int pieces = PiecesOfRound(low);
        roots.resize(RoundPieces);
        // Crossing walks all RoundPieces lists, so those left from an earlier round with more
        // pieces are emptied, or their roots would be crossed off again. Clearing keeps their
        // capacity for reuse.
        for (int piece = pieces; piece < RoundPieces; ++piece) {
            roots[static_cast<std::size_t>(piece)].clear();
        }
        std::atomic<bool> every{false};
        // Rounded up so that the pieces reach high: 10 numbers in 4 pieces give step 3, and the
        // last piece holds one. Rounding can also leave trailing pieces empty, which return early
        // with their lists cleared.
        const std::uint64_t step = (high - low + static_cast<std::uint64_t>(pieces) - 1) / static_cast<std::uint64_t>(pieces);
        SharePieces(pieces, threads_, [&](std::int64_t piece) {
            std::vector<PrimeRoot>& mine = roots[static_cast<std::size_t>(piece)];
            mine.clear();
            const std::uint64_t from = low + static_cast<std::uint64_t>(piece) * step;
            const std::uint64_t to = std::min(high, from + step);
            if (from >= to) {
                return;
            }
            std::vector<std::uint64_t> primes;
            // The stop of generate_primes is inclusive, hence to - 1; to belongs to the next
            // piece.
            primesieve::generate_primes(from, to - 1, &primes); // 5 times the speed of PrimesBetween here
            if (!AppendRootsModPrimes(f_, quadraticRoots_ ? &*quadraticRoots_ : nullptr, primes, mine)) {
                every = true;
            }
        });
        if (every) {
            everyComposite_ = true;
            return;
        }
        // Slices of whole blocks, one per thread, so no two threads touch one word.
        const std::int64_t blocks = (length_ + SieveBlockK - 1) / SieveBlockK;
        // Every slice computes a first offset for every root, a division each, so there are no
        // more slices than threads.
        const std::int64_t slices = std::min<std::int64_t>(threads_, blocks);
        SharePieces(slices, threads_, [&](std::int64_t slice) {
            // Multiplying before dividing spreads the remainder: 10 blocks in 4 slices are cut at
            // 0, 2, 5, 7 and 10.
            const std::int64_t from = blocks * slice / slices * SieveBlockK;
            const std::int64_t to = std::min(length_, blocks * (slice + 1) / slices * SieveBlockK);
            const auto size = static_cast<std::uint64_t>(to - from);
            for (const std::vector<PrimeRoot>& list : roots) {
                for (const PrimeRoot& root : list) {
                    for (std::uint64_t j = FirstOffset(start_ + from, root.p, root.r); j < size; j += root.p) {
                        ClearBit(bits_, static_cast<std::uint64_t>(from) + j);
                    }
                }
            }
        });
    }

    // Counts the window's values and primes, block by block.
    void Tally(BlockCount& count)
    {
        const std::int64_t blocks = (length_ + SieveBlockK - 1) / SieveBlockK;
        // Each block has its own entry, so threads need no lock and the sums are made after they
        // finish.
        std::vector<BlockCount> counts(static_cast<std::size_t>(blocks));
        SharePieces(blocks, threads_, [&](std::int64_t block) {
            const std::int64_t from = block * SieveBlockK;
            counts[static_cast<std::size_t>(block)]
                = CountSievedBlock(f_, plan_, bits_.data(), start_, from, std::min(length_, from + SieveBlockK));
        });
        for (const BlockCount& c : counts) {
            count.primes += c.primes;
            count.values += c.values;
        }
    }

    Quadratic f_;
    KRange range_;
    int threads_;
    const SievePlan& plan_;
    std::function<void(double)> progress_;
    bool everyComposite_ = false; // a prime up to S divides every value
    std::vector<SmallRoot> smallRoots_;
    std::optional<QuadraticRoots> quadraticRoots_; // the large primes' roots, for the polynomials it takes
    std::vector<std::vector<PrimeRoot>> largeRoots_;
    std::vector<std::uint64_t> bits_; // bit i: start_ + i survives so far
    // The k of bit 0 in the current window. Run sets it and length_ before any crossing, and the
    // threads only read them.
    std::int64_t start_ = 0;
    std::int64_t length_ = 0;
};

} // namespace

BlockCount SieveWindows(const Quadratic& f, KRange range, int threads, const SievePlan& plan,
    const std::function<void(double)>& progress)
{
    return WindowSieve(f, range, threads, plan, progress).Run();
}

} // namespace varnik
