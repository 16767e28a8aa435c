// StrToInt: what counts as an integer text, and the message for what does not.
#include <gtest/gtest.h>

#include "strtoint.h"

namespace varnik {
namespace {

struct ValidText {
    const char* name;
    const char* text;
    std::int32_t value;
};

class StrToIntValid : public ::testing::TestWithParam<ValidText> { };

TEST_P(StrToIntValid, ReadsTheValue) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntValid,
    ::testing::ValuesIn(std::vector<ValidText>{
        {"Zero", "0", 0},
        {"FieldStart", "360", 360},
        {"PlusSign", "+7", 7},
        {"MinusSign", "-12", -12},
        {"LeadingZeros", "007", 7},
        {"Largest", "2147483647", 2147483647},
        {"Smallest", "-2147483648", -2147483647 - 1},
    }),
    [](const auto& info) { return info.param.name; });

struct InvalidText {
    const char* name;
    const char* text;
};

class StrToIntInvalid : public ::testing::TestWithParam<InvalidText> { };

TEST_P(StrToIntInvalid, ThrowsNamingTheText)
{
    const std::string text = GetParam().text;
    try {
        StrToInt(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.what(), "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
    ::testing::ValuesIn(std::vector<InvalidText>{
        {"Empty", ""},
        {"LeadingSpace", " 2"},
        {"TrailingSpace", "2 "},
        {"Letters", "abc"},
        {"TrailingLetter", "12a"},
        {"Fraction", "1.5"},
        {"Exponent", "1e3"},
        {"Hexadecimal", "0x10"},
        {"SignOnly", "-"},
        {"PlusOnly", "+"},
        {"TwoSigns", "+-1"},
        {"DoubleMinus", "--1"},
        {"DigitGrouping", "1.000"},
        {"AboveLargest", "2147483648"},
        {"BelowSmallest", "-2147483649"},
    }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace varnik
