// The renderer's command line: what to draw and where to write it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "deflatepiece.h"
#include "lineranking.h"
#include "view.h"

namespace varnik {

// Thrown for a command line the renderer refuses; the message is one line.
struct BadInput : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

struct RenderOptions {
    bool help = false;    // print HelpText() and stop
    bool version = false; // print the version and stop
    // What to draw: --layout (or --archimedean), --numbers, --start, --center (its
    // place at the picture's centre), --spacing, --length (or none: a lattice
    // given --center or --start without --length goes on without end), --size,
    // --mark or --mark-line.
    View view;
    std::string output; // "-" for standard output
    int threads = 1;    // drawing and compressing: all cores unless --threads says otherwise
    bool quiet = false; // no progress line
    bool svg = false;   // an output ending in .svg is written as vectors
    std::string tiles;  // a folder for a Deep Zoom picture pyramid and its viewer, instead of --output
    bool force = false; // --tiles may replace an earlier pyramid
    // How the PNG's image data is compressed.
    Compression compression = Compression::Fast;
    std::string countK;                  // --count-k A..B: count the primes among the marked values instead of drawing
    std::string part;                    // --part I/N: of the --count-k range or the search
    std::string resume;                  // --resume DIR: the count's finished pieces, kept and gone on from
    bool sumCounts = false;              // --sum-counts: add up the lines of parts
    std::string searchForm;              // --search-polynomials FORM: the richest polynomials instead of drawing
    std::vector<std::string> where;      // --where X=LO..HI, one for each parameter of the form
    int top = 20;                        // --top N: how many the search lists (DefaultSearchTop)
    bool sumSearches = false;            // --sum-searches: merge the blocks of a search's parts
    std::vector<std::string> countFiles; // the files of --sum-counts or --sum-searches, "-" for standard input
    int rankLines = 0;                   // --rank-lines N: the view's N best half-lines as a table instead of drawing
    LineSort rankSort = LineSort::Primes; // --sort primes|ratio|constant: their order
};

// The largest side of a picture, in pixels.
inline constexpr int MaxPictureSide = 100000;

// Reads the arguments (the program's name first), with CLI11. Throws BadInput
// for an unknown option (with a hint at --name for -name), an option without its
// value (also when the next option stands where the value should), a repeated
// option (but --where), a stray argument, neither or both of --output and
// --tiles, --force without --tiles, "--" as a value, an output named as a
// picture type other than PNG and SVG, a number with anything but decimal
// digits, a malformed size or marking, a centre or start that is not a whole
// number from 1 to 10^18, a centre before the start or beyond what the layout
// reaches, --part without --count-k or --search-polynomials, --sum-counts and
// --sum-searches without files or with another option than --quiet; an unknown
// layout or set of numbers, --archimedean with another layout, a line along a
// direction its lattice lacks; --count-k or --search-polynomials beside an
// option of the picture (the count and the search draw nothing); --rank-lines
// beside another job, --tiles, --compression, --force or a marking, on a layout
// without a lattice, or --sort without it; and a view the core cannot draw,
// with its reason.
RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments);

// --help: the options and the limits of their values, for the program as called.
std::string HelpText(std::string_view program);

} // namespace varnik
