// StrToInt against its definition: an optional sign, then decimal digits, within
// 32 bits; anything else raises ConvertError naming the text.
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "strtoint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The definition, digit by digit in 64 bits, stopping once beyond 32.
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    bool valid = at < text.size();
    std::int64_t magnitude = 0;
    for (std::size_t i = at; i < text.size() && valid; ++i) {
        valid = text[i] >= '0' && text[i] <= '9';
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), std::int64_t{1} << 40);
    }
    const std::int64_t expected = !text.empty() && text[0] == '-' ? -magnitude : magnitude;
    valid = valid && expected >= INT32_MIN && expected <= INT32_MAX;
    try {
        const std::int32_t value = varnik::StrToInt(text);
        if (!valid || value != expected) {
            varnik::fuzz::Finding("StrToInt accepted a text outside its definition, or read it wrongly");
        }
    } catch (const varnik::ConvertError& error) {
        if (valid) {
            varnik::fuzz::Finding("StrToInt refused a valid text");
        }
        // what() is a C string: a NUL in the text ends the message there, as it would any C string.
        const std::string expected = "'" + text + "' is not a valid integer value";
        if (std::string(error.what()) != expected.c_str()) {
            varnik::fuzz::Finding("ConvertError's message does not name the text");
        }
    }
    return 0;
}
