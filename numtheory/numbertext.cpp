// Numbers as German text: digit groups and the read-out of a number in the picture.
#include "numbertext.h"

#include <stdexcept>

#include "factors.h"

namespace varnik {

std::string GermanNumber(Int128 number)
{
    UInt128 magnitude = number < 0 ? -static_cast<UInt128>(number) : static_cast<UInt128>(number);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text = number < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += '.';
        }
        text += digits[i];
    }
    return text;
}

namespace {

std::string Superscript(int exponent)
{
    static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    const std::string decimal = std::to_string(exponent);
    std::string text;
    for (const char digit : decimal) {
        text += digits[digit - '0'];
    }
    return text;
}

} // namespace

std::string DescribeNumber(std::uint64_t number)
{
    const std::string name = GermanNumber(number);
    if (number == 1) {
        return name + " – weder prim noch zusammengesetzt";
    }
    const std::vector<PrimePower> factors = Factorise(number);
    if (factors.size() == 1 && factors.front().exponent == 1) {
        return name + " – Primzahl";
    }
    std::string text = name + " =";
    for (std::size_t i = 0; i < factors.size(); ++i) {
        text += i == 0 ? " " : " · ";
        text += GermanNumber(factors[i].prime);
        if (factors[i].exponent > 1) {
            text += Superscript(factors[i].exponent);
        }
    }
    return text;
}

std::uint64_t ReadGermanNumber(std::string_view text, std::uint64_t maximum)
{
    UInt128 value = 0;
    bool digits = false;
    std::size_t character = 0; // counted in characters, not bytes, for the message
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            ++character;
        }
        if (byte >= '0' && byte <= '9') {
            digits = true;
            value = value * 10 + (byte - '0');
            if (value > maximum) {
                throw std::invalid_argument("Die Zahl ist größer als " + GermanNumber(static_cast<Int128>(maximum)));
            }
        } else if (byte != '.' && byte != ' ') {
            std::size_t end = i + 1; // the whole UTF-8 character
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                ++end;
            }
            throw std::invalid_argument("„" + std::string(text.substr(i, end - i)) + "“ ist keine Ziffer (Zeichen "
                + std::to_string(character) + ")");
        }
    }
    if (!digits) {
        throw std::invalid_argument("Bitte eine ganze Zahl eingeben, etwa 1.000.000");
    }
    if (value == 0) {
        throw std::invalid_argument("Die Zahl muss mindestens 1 sein");
    }
    return static_cast<std::uint64_t>(value);
}

} // namespace varnik
