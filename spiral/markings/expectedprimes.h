// What the read-out says a marking should hold: the primes the Hardy–Littlewood
// conjecture expects among its numbers in the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "marking.h"

namespace varnik {

// The expected number of primes among numbers (the marking's numbers in the picture),
// each number n counting C / ln n with the constant C of the polynomial that gives it,
// but at most 1: the probability of one number being prime cannot exceed 1, and the
// asymptotic estimate does near the start, where ln n < C.
// A line's numbers come from its two halves' polynomials (DescribeLatticeLine), each with
// its own constant; the numbers of a half before its first k run along a side of a
// ring near the centre, consecutive numbers, and count with constant 1, as any numbers
// of their size would. O(numbers) plus the constants (HardyLittlewoodConstant).
// start is the number at the spiral's centre, 1 unless a view starts it elsewhere;
// a line follows lattice.
double ExpectedPrimes(const Marking& marking, const std::vector<std::int64_t>& numbers, std::uint64_t start = 1,
    Lattice lattice = Lattice::Square);

// The read-out's line: "erwartet 47,8 (Hardy–Littlewood, C = 6,64)"; for a line both
// halves' constants, "C = 0,69 und 1,23"; a constant of 0 with its reason:
// "Hardy–Littlewood: C = 0, jeder Wert ist durch 2 teilbar".
std::string DescribeExpectedPrimes(const Marking& marking, const std::vector<std::int64_t>& numbers,
    std::uint64_t start = 1, Lattice lattice = Lattice::Square);

} // namespace varnik
