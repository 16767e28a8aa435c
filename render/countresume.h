// --resume DIR: a --count-k that keeps its finished pieces in a folder and, run
// again, counts only the pieces that are missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "polynomial.h"
#include "primecount.h"
#include "progress.h"

namespace varnik {

// The job a folder holds: what decides every piece's result. Written once into
// DIR/count as "mark=POLYNOMIAL count-k=A..B part=I/N pieces=M".
struct ResumableCount {
    Quadratic f;
    KRange whole;      // the --count-k range
    CountPart part;    // 1/1 without --part
    KRange range;      // the part of whole that is counted
    std::int64_t pieces = 1;
};

// The job of counting f over whole (or its part): range and pieces filled in. The
// pieces are parts (PartOfRange) of the range, a pure function of it and f: about four
// times the square root of the largest value in k each (so finding the roots of the
// sieving primes again in each piece costs little beside crossing off), at most 6 * 2^30
// k (768 MiB of the sieve's bits, one window of it; 10^10 k for an f whose values are
// even in one class of k mod 2, which the sieve leaves out), at least 2^24. For an f
// whose survivors are proven (ProvesSurvivors) at most 2^28 k: far out such a count
// sieves only to ProvedSieveBound, so short pieces cost no more per term, and an
// interruption loses well under a minute of work.
ResumableCount PlanResumableCount(const Quadratic& f, KRange whole, const std::optional<CountPart>& part);

// Counts job piece by piece, each piece's line (PartCountLine: part=J/M of the range)
// written into dir/piece-J.txt when whole: flushed to the disk under no name or a
// temporary one and then named, the folder flushed after it, so a record is there whole
// or not at all, even after kill -9 or a power cut. Pieces found in dir are not counted
// again; the progress line's time left counts only the rest. Makes dir when missing.
// Throws BadInput with one line when dir holds another count (naming the difference:
// another polynomial, range, part or count of pieces), a piece that is not one of this
// count, or cannot be made or written.
PrimeCount CountResumably(const ResumableCount& job, const std::string& dir, int threads, Progress& progress);

} // namespace varnik
