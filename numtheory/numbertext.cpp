// Numbers as German text: digit groups and the read-out of a number in the picture.
#include "numbertext.h"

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

} // namespace varnik
