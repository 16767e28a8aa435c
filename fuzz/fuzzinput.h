// Reading a fuzzer's bytes as the arguments of the function under test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::fuzz {

// Takes values off the front of the input; past its end every value is 0 or empty.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) { }

    template <typename T> T Take()
    {
        T value{};
        const std::size_t n = std::min(sizeof value, rest_.size());
        std::memcpy(&value, rest_.data(), n);
        rest_.remove_prefix(n);
        return value;
    }
    // Up to the next NUL byte (or the end), without it.
    std::string TakeText()
    {
        const std::size_t end = std::min(rest_.find('\0'), rest_.size());
        std::string text(rest_.substr(0, end));
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        return text;
    }
    std::vector<std::string> TakeAllTexts()
    {
        std::vector<std::string> texts;
        while (!rest_.empty()) {
            texts.push_back(TakeText());
        }
        return texts;
    }
    bool Empty() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// Stops the run where a fuzzer reports it: a broken promise is a finding.
[[noreturn]] inline void Finding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

} // namespace varnik::fuzz
