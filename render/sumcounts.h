// --sum-counts: the lines of a --count-k run's parts, added up to the line the whole
// run prints.
#pragma once

#include <string>
#include <vector>

namespace varnik {

// One input: where it came from (a file name, or "-") and its text.
struct CountInput {
    std::string source;
    std::string text;
};

// Reads each named file, or standard input for "-". Throws BadInput for a file that
// cannot be read, naming it.
std::vector<CountInput> ReadCountInputs(const std::vector<std::string>& names);

// Every non-empty line must be a part line (PartCountLine) of one polynomial, one
// count of parts N and one whole range, with each part 1..N present exactly once and
// covering the range PartOfRange gives it. The sum is the line a single run prints:
// primes and values added, the expected count added exactly from the parts' units, the
// constant as the parts print it. Throws BadInput with one line naming what is wrong:
// the parts missing, a part given twice (with both sources), a line that is no part
// line, a different polynomial, count of parts or range.
std::string SumCountLines(const std::vector<CountInput>& inputs);

} // namespace varnik
