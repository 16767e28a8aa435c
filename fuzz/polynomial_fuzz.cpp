// The polynomial parser, any text: it reads a polynomial or refuses with
// PolynomialError at a character of the text. What it reads is written back as
// text it reads again the same, and its values in a range are exactly the values
// met at k = 0, 1, ... .
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "polynomial.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    varnik::Quadratic p;
    try {
        p = varnik::ParsePolynomial(text);
    } catch (const varnik::PolynomialError& error) {
        if (error.Position() < 1 || error.Position() > text.size() + 1) {
            varnik::fuzz::Finding("the refusal points outside the text");
        }
        return 0;
    }
    if (varnik::ParsePolynomial(varnik::FormatPolynomial(p)) != p) {
        varnik::fuzz::Finding("the written polynomial reads back differently");
    }
    const std::vector<std::int64_t> values = varnik::ValuesBetween(p, 1, 20'000);
    if (!std::is_sorted(values.begin(), values.end())
        || std::adjacent_find(values.begin(), values.end()) != values.end()) {
        varnik::fuzz::Finding("values not increasing");
    }
    for (const std::int64_t v : values) {
        const std::optional<std::int64_t> k = varnik::IndexOf(p, v);
        if (!k || varnik::Evaluate(p, *k) != v) {
            varnik::fuzz::Finding("a value no k gives");
        }
    }
    for (std::int64_t k = 0; k < 2000; ++k) {
        const varnik::Int128 v = varnik::Evaluate(p, k);
        if (v >= 1 && v <= 20'000 && !std::binary_search(values.begin(), values.end(), static_cast<std::int64_t>(v))) {
            varnik::fuzz::Finding("a value in the range left out");
        }
    }
    return 0;
}
