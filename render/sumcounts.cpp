// --sum-counts: the parts of a --count-k run added up.
#include "sumcounts.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "options.h"
#include "polynomialsieve.h"
#include "primecount.h"

namespace varnik {

namespace {

struct PartLine {
    std::string source; // "FILE line N"
    std::uint64_t primes = 0;
    std::uint64_t values = 0;
    Int128 expectedUnits = 0;
    std::string constant;
    std::int64_t part = 0;
    std::int64_t parts = 0;
    KRange range;
    Quadratic f;
    std::string mark;
};

// Reads the decimal number at text[at...] up to the character stop (or the end when stop
// is 0), moving at past it; false when there is none.
template <typename Number>
bool ReadNumber(const std::string& text, std::size_t& at, Number& value, const std::string& stop)
{
    const std::size_t end = stop.empty() ? text.size() : text.find(stop, at);
    if (end == std::string::npos || end == at) {
        return false;
    }
    const auto [last, error] = std::from_chars(text.data() + at, text.data() + end, value);
    if (error != std::errc() || last != text.data() + end) {
        return false;
    }
    at = end + stop.size();
    return true;
}

bool Expect(const std::string& text, std::size_t& at, const std::string& word)
{
    if (text.compare(at, word.size(), word) != 0) {
        return false;
    }
    at += word.size();
    return true;
}

// "primes=P values=V expected=E.EEEEEEEEE C=c part=I/N range=A..B mark=POLYNOMIAL"
bool ParsePartLine(const std::string& line, PartLine& part)
{
    std::size_t at = 0;
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    if (!Expect(line, at, "primes=") || !ReadNumber(line, at, part.primes, " ") || !Expect(line, at, "values=")
        || !ReadNumber(line, at, part.values, " ") || !Expect(line, at, "expected=")
        || !ReadNumber(line, at, whole, ".")) {
        return false;
    }
    const std::size_t decimals = at;
    if (!ReadNumber(line, at, fraction, " ") || at - decimals != 10 || !Expect(line, at, "C=")) {
        return false;
    }
    part.expectedUnits = static_cast<Int128>(whole) * ExpectedUnitsPerOne + fraction;
    const std::size_t partAt = line.rfind(" part=");
    if (partAt == std::string::npos || partAt < at) {
        return false;
    }
    part.constant = line.substr(at, partAt - at);
    at = partAt;
    if (!Expect(line, at, " part=") || !ReadNumber(line, at, part.part, "/") || !ReadNumber(line, at, part.parts, " ")
        || !Expect(line, at, "range=") || !ReadNumber(line, at, part.range.first, "..")
        || !ReadNumber(line, at, part.range.last, " ") || !Expect(line, at, "mark=")) {
        return false;
    }
    part.mark = line.substr(at);
    try {
        part.f = ParsePolynomial(part.mark);
    } catch (const std::invalid_argument&) {
        return false;
    }
    return part.parts >= 1 && part.part >= 1 && part.part <= part.parts && part.range.first <= part.range.last;
}

std::string Shortened(const std::string& text) { return text.size() <= 80 ? text : text.substr(0, 77) + "..."; }

std::string PartName(std::int64_t part, std::int64_t parts)
{
    return std::to_string(part) + "/" + std::to_string(parts);
}

std::string RangeText(KRange range) { return std::to_string(range.first) + ".." + std::to_string(range.last); }

} // namespace

std::vector<CountInput> ReadCountInputs(const std::vector<std::string>& names)
{
    std::vector<CountInput> inputs;
    for (const std::string& name : names) {
        std::ostringstream text;
        if (name == "-") {
            text << std::cin.rdbuf();
            if (std::cin.bad()) {
                throw BadInput("cannot read standard input");
            }
        } else {
            std::ifstream file(name, std::ios::binary);
            if (!file) {
                throw BadInput("cannot read '" + Shortened(name) + "'");
            }
            text << file.rdbuf();
            if (file.bad()) {
                throw BadInput("cannot read '" + Shortened(name) + "'");
            }
        }
        inputs.push_back({name == "-" ? "standard input" : name, text.str()});
    }
    return inputs;
}

std::string SumCountLines(const std::vector<CountInput>& inputs)
{
    std::vector<PartLine> lines;
    for (const CountInput& input : inputs) {
        std::istringstream text(input.text);
        std::string line;
        for (int number = 1; std::getline(text, line); ++number) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.empty()) {
                continue;
            }
            PartLine part;
            part.source = Shortened(input.source) + " line " + std::to_string(number);
            if (!ParsePartLine(line, part)) {
                throw BadInput(part.source + " is not the line of a --count-k --part run: '" + Shortened(line) + "'");
            }
            lines.push_back(part);
        }
    }
    if (lines.empty()) {
        throw BadInput("no part lines to sum: give the files that --count-k --part runs wrote");
    }
    const PartLine& first = lines.front();
    std::map<std::int64_t, const PartLine*> byPart;
    for (const PartLine& line : lines) {
        if (line.parts != first.parts) {
            throw BadInput(line.source + " is a part of " + std::to_string(line.parts) + ", " + first.source + " of "
                + std::to_string(first.parts) + ": parts of different splits");
        }
        if (!(line.f == first.f)) {
            throw BadInput(line.source + " counts " + line.mark + ", " + first.source + " counts " + first.mark
                + ": parts of different polynomials");
        }
        const auto [at, inserted] = byPart.emplace(line.part, &line);
        if (!inserted) {
            throw BadInput("part " + PartName(line.part, line.parts) + " is doubled: " + at->second->source + " and "
                + line.source);
        }
    }
    std::string missing;
    std::int64_t missingCount = 0;
    for (std::int64_t part = 1; part <= first.parts; ++part) {
        if (byPart.count(part) == 0) {
            missing += (missingCount++ == 0 ? "" : ", ") + PartName(part, first.parts);
            if (missing.size() > 200) {
                missing += ", ...";
                break;
            }
        }
    }
    if (missingCount > 0) {
        throw BadInput(
            (missingCount == 1 ? "part " : "parts ") + missing + (missingCount == 1 ? " is" : " are") + " missing");
    }
    const KRange whole{byPart.begin()->second->range.first, byPart.rbegin()->second->range.last};
    std::uint64_t primes = 0;
    std::uint64_t values = 0;
    Int128 expectedUnits = 0;
    for (const auto& [number, line] : byPart) {
        const KRange expected = PartOfRange(whole, number, first.parts);
        if (!(line->range == expected) || line->parts > MostParts(whole)) {
            throw BadInput(line->source + ": part " + PartName(number, first.parts) + " covers "
                + RangeText(line->range) + ", but the part of " + RangeText(whole) + " is " + RangeText(expected)
                + ": parts of different ranges");
        }
        if (line->constant != first.constant) {
            throw BadInput(line->source + " has C=" + line->constant + ", " + first.source + " C=" + first.constant);
        }
        primes += line->primes;
        values += line->values;
        expectedUnits += line->expectedUnits;
    }
    return PrimeCountLine(primes, values, expectedUnits, first.constant);
}

} // namespace varnik
