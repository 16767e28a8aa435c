// The renderer's marking options: --mark POLYNOMIAL and --mark-line NUMBER,DIRECTION.
#include "markingoptions.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>


namespace varnik {

std::optional<Marking> ParseMarkingOptions(const std::string& polynomial, const std::string& line)
{
    if (!polynomial.empty() && !line.empty()) {
        throw std::invalid_argument("--mark and --mark-line cannot be given together: one marking at a time");
    }
    if (!polynomial.empty()) {
        try {
            return Marking::Polynomial(ParsePolynomial(polynomial));
        } catch (const PolynomialError& error) {
            throw std::invalid_argument("--mark '" + polynomial + "': " + error.what());
        }
    }
    if (line.empty()) {
        return std::nullopt;
    }
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) {
        throw std::invalid_argument("--mark-line '" + line + "' is not of the form NUMBER,DIRECTION, e.g. 41,rising");
    }
    const std::string numberText = line.substr(0, comma);
    const std::string directionText = line.substr(comma + 1);
    // Decimal digits, 1 to 10^18: a line through any number a view can show.
    std::int64_t number = 0;
    if (!numberText.empty() && numberText.size() <= 19
        && numberText.find_first_not_of("0123456789") == std::string::npos) {
        number = std::stoll(numberText);
    }
    if (number < 1 || number > 1'000'000'000'000'000'000) {
        throw std::invalid_argument("--mark-line: '" + numberText + "' is not a number from 1 to 1000000000000000000");
    }
    const std::pair<const char*, LineDirection> directions[] = {{"horizontal", LineDirection::Horizontal},
        {"vertical", LineDirection::Vertical}, {"rising", LineDirection::Rising}, {"falling", LineDirection::Falling}};
    for (const auto& [name, direction] : directions) {
        if (directionText == name) {
            return Marking::Line(number, direction);
        }
    }
    throw std::invalid_argument(
        "--mark-line: direction '" + directionText + "' is not horizontal, vertical, rising or falling");
}

} // namespace varnik
