// The renderer's messages: one line each, whatever the user typed.
#include "messages.h"

#include <algorithm>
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

namespace {

// Text outside quotes: escaped, and any word (a run without spaces, such as a
// path the message names) longer than LongestWord cut as a value is.
constexpr std::size_t LongestWord = 300;

std::string Unquoted(const std::string& text)
{
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, space - at);
        if (word.size() > LongestWord && word.ends_with(':')) { // a path before its reason keeps the colon
            shown += ShownValue(word.substr(0, word.size() - 1), LongestWord) + ':';
        } else {
            shown += ShownValue(word, LongestWord);
        }
        if (space < text.size()) {
            shown += ' ';
        }
        at = space + 1;
    }
    return shown;
}

} // namespace

std::string OneLine(const std::string& message)
{
    std::string line;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t open = message.find('\'', at);
        const std::size_t close = open == std::string::npos ? std::string::npos : message.find('\'', open + 1);
        if (close == std::string::npos) {
            line += Unquoted(message.substr(at));
            break;
        }
        line += Unquoted(message.substr(at, open + 1 - at)) + ShownValue(message.substr(open + 1, close - open - 1))
            + "'";
        at = close + 1;
    }
    return line;
}

} // namespace varnik
