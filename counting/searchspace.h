// The polynomials a search runs through: a form in k whose coefficients are integer
// combinations of parameters, a range for each parameter, and the parts of it that
// machines which never talk can search apart.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "int128.h"
#include "polynomial.h"

namespace varnik {

// Thrown for a form or a range the search does not take; the message is one line of
// English, for the renderer's options.
class SearchInputError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A coefficient of the form: constant + sum of perParameter[j] * (the j-th parameter).
struct AffineCoefficient {
    std::int64_t constant = 0;
    std::vector<std::int64_t> perParameter; // one per letter of SearchForm::letters
    friend bool operator==(const AffineCoefficient&, const AffineCoefficient&) = default;
};

struct SearchForm {
    std::string letters;                // the parameters, one ASCII letter each, in ASCII order
    AffineCoefficient coefficients[3];  // of k^2, of k, and the constant term
    friend bool operator==(const SearchForm&, const SearchForm&) = default;
};

// Reads a form: terms joined by + and -, each an optional integer, an optional
// parameter letter and an optional k or k^2 (k², as ParsePolynomial reads it), in
// that order: "k^2+k+A", "4k^2+bk+c", "2*A*k^2 - 3Bk + 1", "k^2 + 2A + 1". The
// variable is always k; any other letter is a parameter, which enters linearly (no
// "A^2", no "AB"). '*' is optional, spaces may stand anywhere but inside "2A" or
// "Ak" (write "2*A" or "A*k"). Terms of the same power add up; a parameter must not
// cancel out, and the k^2 coefficient must not vanish for every value. Throws
// SearchInputError, naming the character (1-based) where the text goes wrong.
SearchForm ParseSearchForm(std::string_view text);

// The form as ParseSearchForm reads it back, ASCII without spaces, each power's
// constant before its parameters: "k^2+k+A", "4k^2+bk+c", "-k^2+2A+1".
std::string SearchFormText(const SearchForm& form);

// A parameter's values: first to last, both included.
struct ParameterRange {
    char letter = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const ParameterRange&, const ParameterRange&) = default;
};

// Reads "X=LO..HI": a letter, then two decimal integers (a leading '-' allowed) within
// 64 bits, LO <= HI. Throws SearchInputError.
ParameterRange ParseParameterRange(std::string_view text);

// "A=1..1000000".
std::string ParameterRangeText(const ParameterRange& range);

// The indices of polynomials of a search, first <= index < end.
struct IndexRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int64_t Size() const { return end - first; }
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

// The most polynomials one search holds, and the largest coefficient any of them may
// have: within 2^62 the discriminant b^2 - 4ac fits 128 bits.
inline constexpr std::int64_t MaxSearchSize = std::int64_t{1} << 62;
inline constexpr std::int64_t MaxSearchCoefficient = std::int64_t{1} << 62;

// A form with a range for each of its letters. The polynomials are numbered 0 to
// Size() - 1 with the sieved parameter (the one of the longest range, the last in ASCII
// order of equals) running fastest, the others as nested loops in ASCII order, the
// last innermost; a row is one run of the sieved parameter with the others fixed.
class SearchSpace {
public:
    // Throws SearchInputError for a range of a letter the form does not have, a letter
    // without a range or with two, more than MaxSearchSize polynomials, or a coefficient
    // beyond MaxSearchCoefficient anywhere in the box.
    SearchSpace(SearchForm form, std::vector<ParameterRange> ranges);

    const SearchForm& Form() const { return form_; }
    // In the order of Form().letters.
    const std::vector<ParameterRange>& Ranges() const { return ranges_; }
    std::int64_t Size() const { return size_; }

    // The parameter the sieve runs along (an index into letters), and its count of values;
    // for a form without parameters, -1 and 1.
    int Sieved() const { return sieved_; }
    std::int64_t RowLength() const { return rowLength_; }

    // The parameters of polynomial index, in the order of letters.
    std::vector<std::int64_t> ValuesAt(std::int64_t index) const;
    // The polynomial of these parameters.
    Quadratic At(const std::vector<std::int64_t>& values) const;
    // A coefficient (0: k^2, 1: k, 2: constant) at the start of a row (its sieved
    // parameter at its first value), exact; the sieved parameter adds PerSieved(e) per step.
    Int128 CoefficientAtRowStart(int e, std::int64_t row) const;
    std::int64_t PerSieved(int e) const;

private:
    SearchForm form_;
    std::vector<ParameterRange> ranges_;
    std::int64_t size_ = 1;
    int sieved_ = -1;
    std::int64_t rowLength_ = 1;
};

// The part-th (1 <= part <= parts <= size) of parts nearly equal parts of the indices
// 0 .. size - 1, a pure function of its arguments, so that machines which never talk
// agree on them; each holds at least one index.
IndexRange PartOfSearch(std::int64_t size, std::int64_t part, std::int64_t parts);

// What identifies polynomials with the same values up to a shift or a mirror of k
// (f(k + t), f(t - k)), and so the same omega(p) for every p and the same C: the
// leading coefficient, b reduced to 0 <= b <= |a| by b -> b + 2at and b -> -b, and the
// discriminant.
struct ShiftClass {
    std::int64_t a = 0;
    std::int64_t b = 0;
    Int128 discriminant = 0;
    friend bool operator==(const ShiftClass&, const ShiftClass&) = default;
};

// For a quadratic (a != 0) with coefficients within MaxSearchCoefficient.
ShiftClass ShiftClassOf(const Quadratic& f);

} // namespace varnik
