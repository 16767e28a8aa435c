// The renderer's messages: one line each, whatever the user typed.
#include "messages.h"

#include <cstdio>

namespace varnik {

namespace {

std::string Escaped(const std::string& text)
{
    std::string shown;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            shown += "\\n";
        } else if (ch == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            shown += code;
        } else {
            shown += ch;
        }
    }
    return shown;
}

// Cut after maxLength characters, not inside a UTF-8 sequence.
std::string Cut(const std::string& text, std::size_t maxLength)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == maxLength) {
            return text.substr(0, i) + "…";
        }
    }
    return text;
}

} // namespace

std::string ShownValue(const std::string& value, std::size_t maxLength) { return Cut(Escaped(value), maxLength); }

std::string OneLine(const std::string& message)
{
    std::string line;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t open = message.find('\'', at);
        const std::size_t close = open == std::string::npos ? std::string::npos : message.find('\'', open + 1);
        if (close == std::string::npos) {
            line += Escaped(message.substr(at));
            break;
        }
        line += Escaped(message.substr(at, open + 1 - at)) + ShownValue(message.substr(open + 1, close - open - 1))
            + "'";
        at = close + 1;
    }
    return line;
}

} // namespace varnik
