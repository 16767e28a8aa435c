// --rank-lines: the view's half-lines richest in primes, as a table.
#include "ranklines.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace varnik {

namespace {

// Width in characters: UTF-8 continuation bytes do not count.
std::size_t Width(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The --mark-line text of a row's line, which marks it again.
std::string LineText(const Marking& marking)
{
    static constexpr const char* Names[] = {"horizontal", "vertical", "rising", "falling"};
    return std::to_string(marking.through) + "," + Names[static_cast<int>(marking.direction)];
}

} // namespace

std::string LineTable(const std::vector<RankedLine>& lines)
{
    constexpr std::size_t Columns = 9;
    std::vector<std::array<std::string, Columns>> rows{
        {"polynomial", "from", "line", "primes", "values", "expected", "ratio", "C", "note"}};
    bool notes = false;
    for (const RankedLine& l : lines) {
        rows.push_back({FormatPolynomial(l.polynomial), std::to_string(l.from), LineText(l.marking),
            std::to_string(l.primes), std::to_string(l.values), Printed("%.1f", l.expected),
            Printed("%.2f", ObservedRatio(l)), Printed("%.3g", l.constant.C), l.constant.whyZeroEnglish});
        notes = notes || !l.constant.whyZeroEnglish.empty();
    }
    const std::size_t shown = notes ? Columns : Columns - 1;
    std::array<std::size_t, Columns> widths{};
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < shown; ++i) {
            widths[i] = std::max(widths[i], Width(row[i]));
        }
    }
    std::string table;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < shown; ++i) {
            const std::string pad(widths[i] - Width(row[i]), ' ');
            // The polynomial, the line and the note to the left, the numbers to the right.
            const bool left = i == 0 || i == 2 || i == Columns - 1;
            line += (i > 0 ? "  " : "") + (left ? row[i] + (i + 1 < shown ? pad : "") : pad + row[i]);
        }
        line.erase(line.find_last_not_of(' ') + 1); // an empty note leaves no spaces behind
        table += line + "\n";
    }
    return table;
}

std::string RankLinesTable(const View& view, LineSort sort, int top)
{
    return LineTable(RankLines(view, sort, static_cast<std::size_t>(std::max(top, 1))));
}

} // namespace varnik
