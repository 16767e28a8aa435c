// Eight modular powers at once with AVX2: residues in four 26-bit limbs, products by
// the 32 x 32 -> 64-bit multiplication, Montgomery's reduction interleaved a limb at a
// time (R = 2^104, as with IFMA). Compiled for AVX2 only inside these functions.
#include "montgomerylaneskernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <algorithm>
#include <bit>

// Raises bases to powers and runs Lucas chains for one full group of work items per call. Both
// kernels take the same path: the items' numbers are split into limbs and laid out so that a
// register holds one limb of four items, the main loop runs for the longest exponent in the group,
// and the results are joined, brought below n and written back through the group's pointers. Calls
// share no state, since the working arrays live on the stack. HasAvx2 has to answer true before
// either kernel runs, because a processor without AVX2 faults on these instructions.
#define VARNIK_AVX2 __attribute__((target("avx2")))

namespace varnik::lanes {

namespace {

constexpr int Lanes = 4;
constexpr int Vectors = Avx2Group / Lanes;
// Four limbs of 26 bits make 104, so one reduction round per limb divides by exactly R = 2^104,
// the R that LaneModulus::one and the incoming residues are built with.
constexpr int Limbs = 4;
constexpr std::uint64_t Mask26 = (std::uint64_t{1} << 26) - 1;

// x = l[0] + l[1] 2^26 + l[2] 2^52 + l[3] 2^78, each limb below 2^26 (the top one below
// 2^23 for x below 2n < 2^101), so every product of limbs fits the 32-bit multiplier.
struct Residue {
    __m256i l[Limbs];
};

// One modulus per lane: the items of a group need not share n.
struct Modulus {
    __m256i n[Limbs];
    __m256i inverse; // -n^-1 mod 2^26
};

// a b 2^-104 mod n, below 2n for a, b below 2n and n < 2^100. Each round adds a limb of
// a times b and the multiple q n that clears the lowest limb, then moves down a limb;
// the sums wait for their carries (each below 2^56) until the end.
VARNIK_AVX2 inline Residue Multiply(const Residue& a, const Residue& b, const Modulus& m)
{
    const __m256i mask = _mm256_set1_epi64x(Mask26);
    __m256i t[Limbs] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
        _mm256_setzero_si256()};
    for (int i = 0; i < Limbs; ++i) {
        for (int j = 0; j < Limbs; ++j) {
            t[j] = _mm256_add_epi64(t[j], _mm256_mul_epu32(a.l[i], b.l[j]));
        }
        // The low 26 bits of the product depend only on the low 26 bits of t[0], so its waiting
        // carries do no harm here. With n[0] = 3 the inverse is 22369621; t[0] = 5 gives q =
        // 44739241, and 5 + 3q = 2^27, whose low 26 bits are zero.
        const __m256i q = _mm256_and_si256(_mm256_mul_epu32(t[0], m.inverse), mask);
        for (int j = 0; j < Limbs; ++j) {
            t[j] = _mm256_add_epi64(t[j], _mm256_mul_epu32(q, m.n[j]));
        }
        const __m256i carry = _mm256_srli_epi64(t[0], 26); // t[0] is a multiple of 2^26 now
        // Dropping the cleared limb is the division by 2^26. What t[0] holds above bit 26 belongs
        // to the next limb and has to be added there before the next q is taken.
        t[0] = _mm256_add_epi64(t[1], carry);
        t[1] = t[2];
        t[2] = t[3];
        t[3] = _mm256_setzero_si256();
    }
    Residue r;
    __m256i carry = _mm256_setzero_si256();
    // Carries are settled here so that the lower limbs are below 2^26 again, as the next product
    // needs. The top limb keeps whatever is left, since no limb stands above it.
    for (int j = 0; j < Limbs; ++j) {
        const __m256i sum = _mm256_add_epi64(t[j], carry);
        r.l[j] = j + 1 < Limbs ? _mm256_and_si256(sum, mask) : sum;
        carry = _mm256_srli_epi64(sum, 26);
    }
    return r;
}

// The table of one vector: entry j, limb l, lane i at [j][l][i].
using Table = std::uint64_t[WindowEntries][Limbs][Lanes];

VARNIK_AVX2 inline Residue Load(const std::uint64_t (*limbs)[Lanes])
{
    Residue x;
    for (int l = 0; l < Limbs; ++l) {
        x.l[l] = _mm256_load_si256(reinterpret_cast<const __m256i*>(limbs[l]));
    }
    return x;
}

VARNIK_AVX2 inline void Store(const Residue& x, std::uint64_t (*limbs)[Lanes])
{
    for (int l = 0; l < Limbs; ++l) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(limbs[l]), x.l[l]);
    }
}

// Each lane's own entry digit[i] of the table.
VARNIK_AVX2 inline Residue Look(const Table& table, __m256i digit)
{
    const __m256i index = _mm256_add_epi64(_mm256_slli_epi64(digit, 4), _mm256_set_epi64x(3, 2, 1, 0)); // 16 words an entry
    Residue x;
    for (int l = 0; l < Limbs; ++l) {
        // The base address selects the limb and the index the entry and lane: digit 5 in lane 2
        // gives index 82, and limb 3 starts at word 12, so word 94 is read, which is [5][3][2].
        x.l[l] = _mm256_i64gather_epi64(reinterpret_cast<const long long*>(&table[0][l][0]), index, 8);
    }
    return x;
}

// The exponents' digit at position (bits 4 position and up) in each lane.
VARNIK_AVX2 inline __m256i Digit(const std::uint64_t* low, const std::uint64_t* high, int position)
{
    // 64 is a multiple of the window's 4 bits, so a digit lies wholly in one word: position 15 is
    // the top of the low word (shift 60), position 16 the bottom of the high one (shift 64, masked
    // to 0).
    const int shift = WindowBits * position;
    const __m256i word = _mm256_load_si256(reinterpret_cast<const __m256i*>(shift < 64 ? low : high));
    return _mm256_and_si256(_mm256_srli_epi64(word, shift & 63), _mm256_set1_epi64x(WindowEntries - 1));
}

void Split(UInt128 x, std::uint64_t (*limbs)[Lanes], int lane)
{
    for (int l = 0; l < Limbs; ++l) {
        // The top limb is left unmasked so that bits from 78 up are kept. For example 2^52 + 5
        // splits into 5, 0, 1, 0.
        limbs[l][lane] = static_cast<std::uint64_t>(x >> (26 * l)) & (l + 1 < Limbs ? Mask26 : ~std::uint64_t{0});
    }
}

} // namespace

bool HasAvx2()
{
    // Fills in the processor data the query below reads, which matters if this runs before the
    // runtime's own constructors have done so.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Takes exactly Avx2Group valid pointers. Every lane writes its result, so a caller with fewer
// items must point the idle lanes at an item of their own that may be overwritten. Powers go by a
// fixed window: a table of base^0 to base^15 per lane, then four squarings and one table product
// per digit.
VARNIK_AVX2 void Avx2Powers(LanePower* const* group)
{
    alignas(32) std::uint64_t n[Vectors][Limbs][Lanes];
    alignas(32) std::uint64_t base[Vectors][Limbs][Lanes];
    alignas(32) std::uint64_t one[Vectors][Limbs][Lanes];
    alignas(32) std::uint64_t inverse[Vectors][Lanes];
    alignas(32) std::uint64_t exponent[Vectors][2][Lanes];
    int bits = 0;
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            const LanePower& power = *group[v * Lanes + i];
            const LaneModulus& modulus = *power.modulus;
            Split(modulus.n, n[v], i);
            Split(power.base, base[v], i);
            Split(modulus.one, one[v], i);
            // An inverse modulo 2^64 cut to its low 26 bits is the inverse modulo 2^26.
            inverse[v][i] = modulus.inverse & Mask26;
            exponent[v][0][i] = static_cast<std::uint64_t>(power.exponent);
            exponent[v][1][i] = static_cast<std::uint64_t>(power.exponent >> 64);
            const int width = exponent[v][1][i] != 0 ? 128 - std::countl_zero(exponent[v][1][i])
                                                     : 64 - std::countl_zero(exponent[v][0][i]);
            // All lanes run for the longest exponent. A shorter one just has leading zero digits,
            // which look up entry 0, the Montgomery form of 1, and squaring that leaves 1.
            bits = std::max(bits, width);
        }
    }
    Modulus m[Vectors];
    Residue b[Vectors];
    alignas(32) Table table[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        const Residue modulus = Load(n[v]);
        for (int l = 0; l < Limbs; ++l) {
            m[v].n[l] = modulus.l[l];
        }
        m[v].inverse = _mm256_load_si256(reinterpret_cast<const __m256i*>(inverse[v]));
        b[v] = Load(base[v]);
        Store(Load(one[v]), table[v][0]);
        Store(b[v], table[v][1]);
    }
    Residue entry[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        entry[v] = b[v];
    }
    for (int j = 2; j < WindowEntries; ++j) {
        for (int v = 0; v < Vectors; ++v) {
            entry[v] = Multiply(entry[v], b[v], m[v]);
            Store(entry[v], table[v][j]);
        }
    }
    // Rounds up, so 9 bits take 3 digits. At least one digit is kept so that an exponent of 0 in
    // every lane still looks up entry 0 and yields 1.
    const int digits = std::max(1, (bits + WindowBits - 1) / WindowBits);
    Residue result[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        result[v] = Look(table[v], Digit(exponent[v][0], exponent[v][1], digits - 1));
    }
    // For exponent 43 (digits 2 and 11) the start is base^2, four squarings give base^32, and
    // entry 11 brings it to base^43.
    for (int position = digits - 2; position >= 0; --position) {
        for (int s = 0; s < WindowBits; ++s) {
            for (int v = 0; v < Vectors; ++v) {
                result[v] = Multiply(result[v], result[v], m[v]);
            }
        }
        for (int v = 0; v < Vectors; ++v) {
            // A zero digit multiplies by entry 0 instead of being skipped, which keeps lanes with
            // different digits in step.
            result[v] = Multiply(result[v], Look(table[v], Digit(exponent[v][0], exponent[v][1], position)), m[v]);
        }
    }
    alignas(32) std::uint64_t out[Vectors][Limbs][Lanes];
    for (int v = 0; v < Vectors; ++v) {
        Store(result[v], out[v]);
    }
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            LanePower& power = *group[v * Lanes + i];
            UInt128 x = 0;
            for (int l = Limbs - 1; l >= 0; --l) {
                x = (x << 26) + out[v][l][i]; // below 2n
            }
            power.result = x >= power.modulus->n ? x - power.modulus->n : x;
        }
    }
}

// x + c, limb by limb with the carries moved up.
VARNIK_AVX2 inline Residue Add(const Residue& x, const Residue& c)
{
    const __m256i mask = _mm256_set1_epi64x(Mask26);
    Residue r;
    __m256i carry = _mm256_setzero_si256();
    for (int l = 0; l < Limbs; ++l) {
        const __m256i sum = _mm256_add_epi64(_mm256_add_epi64(x.l[l], c.l[l]), carry);
        // The carry out of a lower limb is 0 or 1. Moving it up keeps these limbs below 2^26, the
        // size Multiply's bounds count on.
        r.l[l] = l + 1 < Limbs ? _mm256_and_si256(sum, mask) : sum;
        carry = _mm256_srli_epi64(sum, 26);
    }
    return r;
}

// clear where a lane's mask is 0, chosen where it is all ones.
VARNIK_AVX2 inline Residue Blend(__m256i set, const Residue& clear, const Residue& chosen)
{
    Residue r;
    for (int l = 0; l < Limbs; ++l) {
        // The blend picks byte by byte from the top bit of each mask byte, so the mask must be all
        // ones or all zeros across a lane or a limb would be torn.
        r.l[l] = _mm256_blendv_epi8(clear.l[l], chosen.l[l], set);
    }
    return r;
}

// Runs the ladder of ScalarLucas in every lane, with the same demands on the group as Avx2Powers.
// Both branches of a step are computed as one product and one square, and the exponent's bit
// decides by blending where they go.
VARNIK_AVX2 void Avx2Lucas(LaneLucas* const* group)
{
    alignas(32) std::uint64_t limbs[5][Vectors][Limbs][Lanes]; // n, p, n - p, n - 2, 2
    alignas(32) std::uint64_t inverse[Vectors][Lanes];
    alignas(32) std::uint64_t exponent[Vectors][2][Lanes];
    int bits = 0;
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            const LaneLucas& chain = *group[v * Lanes + i];
            const LaneModulus& modulus = *chain.modulus;
            const UInt128 two = modulus.From(2);
            // The negated constants turn the ladder's subtractions into additions, so no limb goes
            // negative.
            const UInt128 values[5] = {modulus.n, chain.p, modulus.n - chain.p, modulus.n - two, two};
            for (int j = 0; j < 5; ++j) {
                Split(values[j], limbs[j][v], i);
            }
            inverse[v][i] = modulus.inverse & Mask26;
            exponent[v][0][i] = static_cast<std::uint64_t>(chain.exponent);
            exponent[v][1][i] = static_cast<std::uint64_t>(chain.exponent >> 64);
            const int width = exponent[v][1][i] != 0 ? 128 - std::countl_zero(exponent[v][1][i])
                                                     : 64 - std::countl_zero(exponent[v][0][i]);
            // Leading zero bits of shorter exponents are harmless: from (V_0, V_1) = (2, p) a zero
            // bit gives 2 * 2 - 2 = 2 and 2p - p = p, the same pair.
            bits = std::max(bits, width);
        }
    }
    Modulus m[Vectors];
    Residue minusP[Vectors];
    Residue minusTwo[Vectors];
    Residue value[Vectors];
    Residue next[Vectors];
    for (int v = 0; v < Vectors; ++v) {
        const Residue modulus = Load(limbs[0][v]);
        for (int l = 0; l < Limbs; ++l) {
            m[v].n[l] = modulus.l[l];
        }
        m[v].inverse = _mm256_load_si256(reinterpret_cast<const __m256i*>(inverse[v]));
        next[v] = Load(limbs[1][v]);
        minusP[v] = Load(limbs[2][v]);
        minusTwo[v] = Load(limbs[3][v]);
        value[v] = Load(limbs[4][v]);
    }
    // For exponent 5 (binary 101) the pair goes from (V_0, V_1) to (V_1, V_2), (V_2, V_3) and
    // (V_5, V_6).
    for (int bit = bits - 1; bit >= 0; --bit) {
        const __m256i single = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{1} << (bit & 63)));
        for (int v = 0; v < Vectors; ++v) {
            const __m256i word = _mm256_load_si256(reinterpret_cast<const __m256i*>(exponent[v][bit < 64 ? 0 : 1]));
            const __m256i set = _mm256_cmpeq_epi64(_mm256_and_si256(word, single), single);
            // Factors below 3n give a product below 9n^2 / 2^104 + n, under 25/16 n as n < 2^100.
            // Adding at most n stays below 3n, so the bound holds from step to step without a
            // reduction.
            const Residue product = Add(Multiply(value[v], next[v], m[v]), minusP[v]);
            const Residue chosen = Blend(set, value[v], next[v]);
            const Residue square = Add(Multiply(chosen, chosen, m[v]), minusTwo[v]);
            value[v] = Blend(set, square, product);
            next[v] = Blend(set, product, square);
        }
    }
    alignas(32) std::uint64_t out[2][Vectors][Limbs][Lanes];
    for (int v = 0; v < Vectors; ++v) {
        Store(value[v], out[0][v]);
        Store(next[v], out[1][v]);
    }
    for (int v = 0; v < Vectors; ++v) {
        for (int i = 0; i < Lanes; ++i) {
            LaneLucas& chain = *group[v * Lanes + i];
            const UInt128 n = chain.modulus->n;
            UInt128 x[2] = {0, 0};
            for (int j = 0; j < 2; ++j) {
                for (int l = Limbs - 1; l >= 0; --l) {
                    x[j] = (x[j] << 26) + out[j][v][l][i];
                }
                // A value below 3n may need n taken off twice.
                x[j] = x[j] >= n ? x[j] - n : x[j]; // below 3n
                x[j] = x[j] >= n ? x[j] - n : x[j];
            }
            chain.v = x[0];
            chain.vNext = x[1];
        }
    }
}

} // namespace varnik::lanes

#else

namespace varnik::lanes {

// On other processors the answer is false, so BestVectorPath never picks this path; the empty
// kernels only give InGroups' callers something to name.
bool HasAvx2() { return false; }
void Avx2Powers(LanePower* const*) { }
void Avx2Lucas(LaneLucas* const*) { }

} // namespace varnik::lanes

#endif
