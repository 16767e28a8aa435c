// Modular powers of many numbers side by side in vector registers: eight at a time in
// 52-bit limbs with AVX-512 IFMA, four at a time in 26-bit limbs with AVX2, one at a
// time where the processor has neither; the same results on every path.
#pragma once

#include <cstdint>
#include <span>

#include "int128.h"

namespace varnik {

enum class VectorPath { Scalar, Avx2, Ifma };

// The fastest path this processor runs (AVX-512 IFMA, else AVX2, else scalar).
VectorPath BestVectorPath();
// The path the program takes: the best one, or a slower one named by the environment
// variable VARNIK_VECTORS (scalar, avx2 or ifma; a path the processor lacks is never
// taken, and anything else leaves the best), read once.
VectorPath ChosenVectorPath();
// "IFMA", "AVX2" or "scalar".
const char* VectorPathName(VectorPath path);

// Moduli of the lanes: odd n with 1 < n < 2^LaneModulusBits, so that two 52-bit limbs
// (four 26-bit ones) hold any residue below 2n and products need no final subtraction.
inline constexpr int LaneModulusBits = 100;

// Residues modulo n kept as x * 2^104 mod n (Montgomery form with R = 2^104 on every path).
struct LaneModulus {
    UInt128 n = 0;
    UInt128 one = 0;           // 2^104 mod n
    std::uint64_t inverse = 0; // -n^-1 mod 2^64; its low 52 and 26 bits serve the limbs

    LaneModulus() = default;
    explicit LaneModulus(UInt128 modulus);
    // small * 2^104 mod n, for small below 2^24.
    UInt128 From(std::uint64_t small) const;
    // a b 2^-104 mod n for a, b below 2n, below 2n: the lanes' product one at a time.
    UInt128 Multiply(UInt128 a, UInt128 b) const;
};

// One power: result = base^exponent, base and result in Montgomery form below n.
struct LanePower {
    const LaneModulus* modulus = nullptr;
    UInt128 base = 0;
    UInt128 exponent = 0;
    UInt128 result = 0;
};

// One Lucas chain of V_0 = 2, V_1 = p, V_k+1 = p V_k - V_k-1 (the sequence V with Q = 1):
// v = V_e(p) and vNext = V_e+1(p), p and the results in Montgomery form below n.
struct LaneLucas {
    const LaneModulus* modulus = nullptr;
    UInt128 p = 0;
    UInt128 exponent = 0;
    UInt128 v = 0;
    UInt128 vNext = 0;
};

// Every power's result, on the path given (a path the processor lacks is taken as the
// best one it has). The powers are grouped by the length of their exponents, so that
// lanes of a vector do about the same work: a fixed window of 4 bits, each lane looking
// up its own table of the base's powers. O(bits) multiplications per power.
void PowersInLanes(std::span<LanePower> powers, VectorPath path);

// Every chain's pair, the same way: a multiplication and a square per bit of e (the ladder).
void LucasInLanes(std::span<LaneLucas> chains, VectorPath path);

} // namespace varnik
