// Twenty-four modular powers at once with AVX-512 IFMA: residues in two 52-bit limbs, the
// 104-bit products by the 52-bit multiply-adds (low and high halves), Montgomery's
// reduction a limb at a time. Compiled for AVX-512 only inside these functions.
#include "montgomerylaneskernels.h"

#if defined(__x86_64__)

// GCC 12's AVX-512 header fills the unused source of its shifts and gathers with a
// deliberately undefined vector, which its own -Wuninitialized then reports.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <algorithm>
#include <bit>

// Computes the same powers and Lucas chains as the scalar path, for a full group of items per
// call. Each kernel spreads the items' fields over rows of 64-bit words, one item a lane, loads
// the rows into registers, steps all vectors through the longest exponent of the group, and writes
// fully reduced results back into the items. Products and squares both end in Reduce, which fixes
// the range of the residues that the loops carry. HasIfma has to be true before a kernel is
// called; there is no state kept between calls.
#define VARNIK_IFMA __attribute__((target("avx512f,avx512ifma")))

namespace varnik::lanes {

namespace {

constexpr int Lanes = 8;
constexpr int Vectors = IfmaGroup / Lanes;
// The multiply-adds take 52-bit factors, so the split into limbs and the masks follow that width;
// two limbs give R = 2^104.
constexpr std::uint64_t Mask52 = (std::uint64_t{1} << 52) - 1;

// x = lo + hi 2^52 with lo < 2^52; hi < 2^51 for x below 2n < 2^101.
struct Residue {
    __m512i lo;
    __m512i hi;
};

struct Modulus {
    __m512i n0;
    __m512i n1;
    __m512i inverse; // -n^-1 mod 2^52
};

// (t0 + t1 2^52 + t2 2^104 + t3 2^156) 2^-104 mod n, below 2n for t below 4n^2 and
// n < 2^100: each round adds the multiple m n of n that clears the lowest limb. The
// multiply-adds read only the low 52 bits of their factors, so t1's carries may wait.
VARNIK_IFMA inline Residue Reduce(__m512i t0, __m512i t1, __m512i t2, __m512i t3, const Modulus& m)
{
    const __m512i zero = _mm512_setzero_si512();
    // q is chosen so that t0 + q n0 vanishes modulo 2^52. With n0 = 3 and t0 = 5, 3q = 2^53 - 5:
    // its low half 2^52 - 5 lifts t0 to exactly 2^52, and its high half 1 goes to t1.
    __m512i q = _mm512_madd52lo_epu64(zero, t0, m.inverse);
    t0 = _mm512_madd52lo_epu64(t0, q, m.n0); // a multiple of 2^52 now
    t1 = _mm512_madd52hi_epu64(t1, q, m.n0);
    t1 = _mm512_madd52lo_epu64(t1, q, m.n1);
    t2 = _mm512_madd52hi_epu64(t2, q, m.n1);
    // This carry, like the two parts of q n added to t1 above, must be in before the second q is
    // taken, since that q has to clear the final low 52 bits of t1.
    t1 = _mm512_add_epi64(t1, _mm512_srli_epi64(t0, 52));
    q = _mm512_madd52lo_epu64(zero, t1, m.inverse);
    t1 = _mm512_madd52lo_epu64(t1, q, m.n0);
    t2 = _mm512_madd52hi_epu64(t2, q, m.n0);
    t2 = _mm512_madd52lo_epu64(t2, q, m.n1);
    t3 = _mm512_madd52hi_epu64(t3, q, m.n1);
    t2 = _mm512_add_epi64(t2, _mm512_srli_epi64(t1, 52));
    // Leaving out t0 and t1, now cleared and carried on, is the division by 2^104. The low limb is
    // masked because a multiply-add would ignore its bits from 52 up; they move into the high limb
    // instead.
    return {_mm512_and_si512(t2, _mm512_set1_epi64(Mask52)), _mm512_add_epi64(t3, _mm512_srli_epi64(t2, 52))};
}

// Schoolbook product: each pair of limbs adds its low half at one weight and its high half at the
// next, 2^52 higher. The limbs must be below 2^52, but the factors may reach 3n, as in IfmaLucas:
// 9n^2 / 2^104 + n is still below 2n.
VARNIK_IFMA inline Residue Multiply(const Residue& a, const Residue& b, const Modulus& m)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i t0 = _mm512_madd52lo_epu64(zero, a.lo, b.lo);
    __m512i t1 = _mm512_madd52hi_epu64(zero, a.lo, b.lo);
    t1 = _mm512_madd52lo_epu64(t1, a.lo, b.hi);
    t1 = _mm512_madd52lo_epu64(t1, a.hi, b.lo);
    __m512i t2 = _mm512_madd52hi_epu64(zero, a.lo, b.hi);
    t2 = _mm512_madd52hi_epu64(t2, a.hi, b.lo);
    t2 = _mm512_madd52lo_epu64(t2, a.hi, b.hi);
    const __m512i t3 = _mm512_madd52hi_epu64(zero, a.hi, b.hi);
    return Reduce(t0, t1, t2, t3, m);
}

// Gives what Multiply(a, a, m) would with six multiply-adds in place of eight, as the cross
// product lo * hi is formed once and doubled. The doubling is done on the halves of the product: a
// doubled a.lo could reach bit 52, which the multiplier does not read.
VARNIK_IFMA inline Residue Square(const Residue& a, const Modulus& m)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i crossLow = _mm512_madd52lo_epu64(zero, a.lo, a.hi);
    const __m512i crossHigh = _mm512_madd52hi_epu64(zero, a.lo, a.hi);
    const __m512i t0 = _mm512_madd52lo_epu64(zero, a.lo, a.lo);
    const __m512i t1 = _mm512_madd52hi_epu64(_mm512_add_epi64(crossLow, crossLow), a.lo, a.lo);
    const __m512i t2 = _mm512_madd52lo_epu64(_mm512_add_epi64(crossHigh, crossHigh), a.hi, a.hi);
    const __m512i t3 = _mm512_madd52hi_epu64(zero, a.hi, a.hi);
    return Reduce(t0, t1, t2, t3, m);
}

// The table of one vector: entry j, limb l, lane i at [j][l][i].
using Table = std::uint64_t[WindowEntries][2][Lanes];

// Both addresses must be aligned to 64 bytes, hence the alignas on the kernels' arrays.
VARNIK_IFMA inline Residue Load(const std::uint64_t* lo, const std::uint64_t* hi)
{
    return {_mm512_load_si512(lo), _mm512_load_si512(hi)};
}

VARNIK_IFMA inline void Store(const Residue& x, std::uint64_t* lo, std::uint64_t* hi)
{
    _mm512_store_si512(lo, x.lo);
    _mm512_store_si512(hi, x.hi);
}

// Each lane's own entry digit[i] of the table.
VARNIK_IFMA inline Residue Look(const Table& table, __m512i digit)
{
    const __m512i index = _mm512_add_epi64(
        _mm512_slli_epi64(digit, 4), _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0)); // 16 words an entry
    // The high limbs lie 8 words after the low ones of the same entry: digit 3 in lane 5 has index
    // 53 and reads words 53 and 61.
    return {_mm512_i64gather_epi64(index, &table[0][0][0], 8), _mm512_i64gather_epi64(index, &table[0][1][0], 8)};
}

// The exponents' digit at position (bits 4 position and up) in each lane; a digit never
// straddles the exponent's two words.
VARNIK_IFMA inline __m512i Digit(const std::uint64_t* low, const std::uint64_t* high, int position)
{
    const int shift = WindowBits * position;
    // Positions 0 to 15 come from the low word and 16 to 31 from the high one, where masking the
    // shift with 63 counts from that word's own bit 0.
    const __m512i word = _mm512_load_si512(shift < 64 ? low : high);
    return _mm512_and_si512(
        _mm512_srli_epi64(word, static_cast<unsigned>(shift & 63)), _mm512_set1_epi64(WindowEntries - 1));
}

} // namespace

bool HasIfma()
{
    __builtin_cpu_init();
    // Both features are needed: the kernels use the foundation's loads, gathers and shifts beside
    // the 52-bit multiply-adds.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512ifma");
}

// Takes exactly IfmaGroup valid pointers, and writes result through each. The items' moduli may
// differ, but each must be odd and below 2^100, with base below n in Montgomery form. Every lane
// runs the same number of squarings and table products, whatever its digits are.
VARNIK_IFMA void IfmaPowers(LanePower* const* group)
{
    alignas(64) std::uint64_t words[9][Vectors][Lanes]; // n0, n1, inverse, base, one (two limbs each), exponent
    int bits = 0;
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            const LanePower& power = *group[v * Lanes + i];
            const LaneModulus& modulus = *power.modulus;
            words[0][v][i] = static_cast<std::uint64_t>(modulus.n) & Mask52;
            words[1][v][i] = static_cast<std::uint64_t>(modulus.n >> 52);
            words[2][v][i] = modulus.inverse & Mask52;
            words[3][v][i] = static_cast<std::uint64_t>(power.base) & Mask52;
            words[4][v][i] = static_cast<std::uint64_t>(power.base >> 52);
            words[5][v][i] = static_cast<std::uint64_t>(modulus.one) & Mask52;
            words[6][v][i] = static_cast<std::uint64_t>(modulus.one >> 52);
            words[7][v][i] = static_cast<std::uint64_t>(power.exponent);
            words[8][v][i] = static_cast<std::uint64_t>(power.exponent >> 64);
            // An exponent of 0 has 64 leading zeros in its low word and so a width of 0.
            const int width = words[8][v][i] != 0 ? 128 - std::countl_zero(words[8][v][i])
                                                  : 64 - std::countl_zero(words[7][v][i]);
            // The longest exponent sets the number of digits for the whole group, which is why
            // InGroups sorts the items by length first.
            bits = std::max(bits, width);
        }
    }
    Modulus m[Vectors];
    Residue base[Vectors];
    alignas(64) Table table[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        m[v] = {_mm512_load_si512(words[0][v]), _mm512_load_si512(words[1][v]), _mm512_load_si512(words[2][v])};
        base[v] = Load(words[3][v], words[4][v]);
        // Entry 0 is 1 in Montgomery form, the factor for a zero digit; entry 1 is the base
        // itself. The loop below builds each later entry from the one before it.
        Store(Load(words[5][v], words[6][v]), table[v][0][0], table[v][0][1]);
        Store(base[v], table[v][1][0], table[v][1][1]);
    }
    Residue entry[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        entry[v] = base[v];
    }
    for (int j = 2; j < WindowEntries; ++j) {
        // The vectors' products within a step do not depend on one another, so the processor can
        // overlap them while each chain waits for its own last result.
        for (int v = 0; v < Vectors; ++v) {
            entry[v] = Multiply(entry[v], base[v], m[v]);
            Store(entry[v], table[v][j][0], table[v][j][1]);
        }
    }
    // The lower limit of 1 covers a group whose exponents are all 0: the single digit looks up
    // entry 0, and the result is 1.
    const int digits = std::max(1, (bits + WindowBits - 1) / WindowBits);
    Residue result[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        result[v] = Look(table[v], Digit(words[7][v], words[8][v], digits - 1));
    }
    // Exponent 419 has 9 bits and so digits 1, 10 and 3: base^1 becomes base^16, then base^26,
    // then base^416 and base^419.
    for (int position = digits - 2; position >= 0; --position) {
        for (int s = 0; s < WindowBits; ++s) {
            for (int v = 0; v < Vectors; ++v) {
                result[v] = Square(result[v], m[v]);
            }
        }
        for (int v = 0; v < Vectors; ++v) {
            result[v] = Multiply(result[v], Look(table[v], Digit(words[7][v], words[8][v], position)), m[v]);
        }
    }
    alignas(64) std::uint64_t out[2][Vectors][Lanes];
    for (int v = 0; v < Vectors; ++v) {
        Store(result[v], out[0][v], out[1][v]);
    }
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            LanePower& power = *group[v * Lanes + i];
            // The low limb is below 2^52, so the halves do not overlap and the or is an addition.
            const UInt128 x = out[0][v][i] | (static_cast<UInt128>(out[1][v][i]) << 52); // below 2n
            // One subtraction is enough below 2n, and it makes the result the unique residue,
            // equal on every path.
            power.result = x >= power.modulus->n ? x - power.modulus->n : x;
        }
    }
}

// x + c with the low limb's carry moved up: the limbs the multiply-adds read.
VARNIK_IFMA inline Residue Add(const Residue& x, const Residue& c)
{
    const __m512i low = _mm512_add_epi64(x.lo, c.lo);
    // Without the mask, a low sum of 2^52 or more would lose its top bit in the next multiply-add.
    return {_mm512_and_si512(low, _mm512_set1_epi64(Mask52)),
        _mm512_add_epi64(_mm512_add_epi64(x.hi, c.hi), _mm512_srli_epi64(low, 52))};
}

// Bit i of set picks lane i: chosen where it is 1, clear where it is 0.
VARNIK_IFMA inline Residue Blend(__mmask8 set, const Residue& clear, const Residue& chosen)
{
    return {_mm512_mask_blend_epi64(set, clear.lo, chosen.lo), _mm512_mask_blend_epi64(set, clear.hi, chosen.hi)};
}

// Carries the pair (V_j, V_j+1) down the exponent's bits from the top, j being the part of the
// exponent read so far. Writes v and vNext through every pointer, so the items of a group must be
// distinct for the results to be kept apart.
VARNIK_IFMA void IfmaLucas(LaneLucas* const* group)
{
    // n0, n1, inverse, p, n - p, n - 2 (two limbs each but the inverse), 2, exponent
    alignas(64) std::uint64_t words[13][Vectors][Lanes];
    int bits = 0;
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            const LaneLucas& chain = *group[v * Lanes + i];
            const LaneModulus& modulus = *chain.modulus;
            const UInt128 two = modulus.From(2);
            const UInt128 values[5] = {modulus.n, chain.p, modulus.n - chain.p, modulus.n - two, two};
            for (int j = 0; j < 5; ++j) {
                // Row 2 is taken by the inverse, so n goes to rows 0 and 1 and the later values
                // move one further: p to 3 and 4, n - p to 5 and 6, up to 2 in 9 and 10.
                words[2 * j + (j > 0 ? 1 : 0)][v][i] = static_cast<std::uint64_t>(values[j]) & Mask52;
                words[2 * j + (j > 0 ? 2 : 1)][v][i] = static_cast<std::uint64_t>(values[j] >> 52);
            }
            words[2][v][i] = modulus.inverse & Mask52;
            words[11][v][i] = static_cast<std::uint64_t>(chain.exponent);
            words[12][v][i] = static_cast<std::uint64_t>(chain.exponent >> 64);
            const int width = words[12][v][i] != 0 ? 128 - std::countl_zero(words[12][v][i])
                                                   : 64 - std::countl_zero(words[11][v][i]);
            // Lanes with shorter exponents wait at (2, p) through their leading zeros, because a
            // zero bit maps that pair to itself.
            bits = std::max(bits, width);
        }
    }
    Modulus m[Vectors];
    Residue p[Vectors];
    Residue minusP[Vectors];
    Residue minusTwo[Vectors];
    Residue value[Vectors];
    Residue next[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        m[v] = {_mm512_load_si512(words[0][v]), _mm512_load_si512(words[1][v]), _mm512_load_si512(words[2][v])};
        p[v] = Load(words[3][v], words[4][v]);
        minusP[v] = Load(words[5][v], words[6][v]);
        minusTwo[v] = Load(words[7][v], words[8][v]);
        value[v] = Load(words[9][v], words[10][v]);
        next[v] = p[v];
    }
    // For exponent 6 (binary 110) the pair runs (V_0, V_1), (V_1, V_2), (V_3, V_4), (V_6, V_7).
    // With exponent 0 in every lane the loop is skipped and (2, p) is the answer.
    for (int bit = bits - 1; bit >= 0; --bit) {
        const __m512i single = _mm512_set1_epi64(static_cast<long long>(std::uint64_t{1} << (bit & 63)));
        for (int v = 0; v < Vectors; ++v) {
            // single has one bit, so a nonzero and means that the exponent's bit is set in that
            // lane.
            const __mmask8 set = _mm512_test_epi64_mask(_mm512_load_si512(words[bit < 64 ? 11 : 12][v]), single);
            const Residue product = Add(Multiply(value[v], next[v], m[v]), minusP[v]);
            // The square is of V_j+1 where the bit is set and of V_j where it is clear. Blending
            // before squaring means one square serves both cases.
            const Residue square = Add(Square(Blend(set, value[v], next[v]), m[v]), minusTwo[v]);
            // product is V_2j+1 in either case: it becomes the lower of the pair for a set bit and
            // the upper for a clear one. Both are computed before value or next is overwritten.
            value[v] = Blend(set, square, product);
            next[v] = Blend(set, product, square);
        }
    }
    alignas(64) std::uint64_t out[4][Vectors][Lanes];
    for (int v = 0; v < Vectors; ++v) {
        Store(value[v], out[0][v], out[1][v]);
        Store(next[v], out[2][v], out[3][v]);
    }
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            LaneLucas& chain = *group[v * Lanes + i];
            const UInt128 n = chain.modulus->n;
            const auto reduce = [n](UInt128 x) { // below 3n
                x = x >= n ? x - n : x;
                return x >= n ? x - n : x;
            };
            // The last step's Add leaves up to 3n, so the Lucas results need a second conditional
            // subtraction that the powers do not.
            chain.v = reduce(out[0][v][i] | (static_cast<UInt128>(out[1][v][i]) << 52));
            chain.vNext = reduce(out[2][v][i] | (static_cast<UInt128>(out[3][v][i]) << 52));
        }
    }
}

} // namespace varnik::lanes

#else

namespace varnik::lanes {

// Without x86-64 the group kernels do nothing, and this answer keeps BestVectorPath from choosing
// them.
bool HasIfma() { return false; }
void IfmaPowers(LanePower* const*) { }
void IfmaLucas(LaneLucas* const*) { }

} // namespace varnik::lanes

#endif
