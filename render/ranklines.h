// --rank-lines N [--sort primes|ratio|constant]: the half-lines of a view's lattice
// richest in primes, as a table. The ranking itself is RankLines in the view layer.
#pragma once

#include <string>
#include <vector>

#include "lineranking.h"

namespace varnik {

// The table of lines: a header row
//   polynomial  from  line  primes  values  expected  ratio  C  note
// then a row per half-line: its polynomial as the marking writes it ("4k² - 2k + 41"),
// the first k of its values, the line as --mark-line takes it ("41,rising"), its
// primes and values in the picture, the expected count to one decimal, primes /
// expected to two, C to three significant digits, and for C = 0 the reason. Columns
// two spaces apart, padded to their widest cell in characters (numbers to the right);
// the note column only when a row has a note; lines end in "\n".
std::string LineTable(const std::vector<RankedLine>& lines);

// The table of the view's top lines in the order of sort.
std::string RankLinesTable(const View& view, LineSort sort, int top);

} // namespace varnik
