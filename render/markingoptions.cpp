// The renderer's marking options: --mark POLYNOMIAL and --mark-line NUMBER,DIRECTION.
#include "markingoptions.h"

#include <stdexcept>
#include <utility>

#include "strtoint.h"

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
    std::int32_t number = 0;
    try {
        number = StrToInt(numberText);
    } catch (const ConvertError&) {
        number = 0;
    }
    if (number < 1) {
        throw std::invalid_argument("--mark-line: '" + numberText + "' is not a number from 1 to 2147483647");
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
