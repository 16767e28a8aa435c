// The renderer's command line: what to draw and where to write it, read by CLI11
// into a view of the core and the renderer's own settings.
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <thread>

#include "markingoptions.h"
#include "messages.h"
#include "strtoint.h"

namespace varnik {

namespace {

const char* const Description
    = "Draws the prime spiral of Varnik-Spirale into a PNG or SVG file, of any size up to 100000 pixels a side.";

const char* const Limits = R"(
Limits:
  spacing   1 or more (the window offers 2 to 20)
  length    0 or more (the window offers 100 to 2500); the square spiral needs
            a length of at least a tenth of the spacing. The prime table covers
            the numbers up to (length/spacing + 2) * (length/spacing + 3), at
            most 2147483647; it is kept as one bit per odd number, and only as
            far as the picture can show. The picture may reach at most
            1073741824 pixels from its centre.
  layout    square, archimedean (as --archimedean), sacks, hex or vogel. What
            length means: square, about how far the path reaches in pixels;
            archimedean, the last number as above; sacks and vogel, the
            radius in pixels within which the numbers lie (the numbers up to
            (length/(2 spacing))^2); hex, the radius of the last whole ring
            (ring k holds 3k(k-1)+2 to 3k(k+1)+1). --mark-line follows the
            square grid (square, archimedean) or the hexagonal lattice
            (horizontal, rising, falling), or the lattice it names; on sacks
            and vogel a line of the square grid marks the same numbers.
  numbers   primes, twins (p with p-2 or p+2 prime), random[:SEED] (each n with
            probability 1/ln n by a hash of SEED and n: the same numbers in any
            picture; SEED a whole number below 2^64, default 1), omega (by the
            count of prime factors: 1 blue, 2 orange, 3 bluish green, 4 reddish
            purple, 5 or more black; the PNG has four bits a pixel)
  size      WxH, 1 to 100000 pixels a side; drawn in bands of 2 to 8 million
            pixels, so memory stays bounded for any size
  center    1 to 1000000000000000000, at least the start, and within what the
            layout places; the picture may reach as far as its spiral does
  start     1 to 1000000000000000000: the spiral holds S, S+1, ... at the places
            of 1, 2, ...; with either, square and hex go on without end unless
            --length is given (spacing 1 to 1000 then)
  threads   1 to 256 (default: every core); the picture is the same for any
            count. The bands being drawn, compressed or waiting take at most
            160 MB whatever the count (beyond what fits, threads are not
            started), the prime table at most 128 MB. A thread the system
            cannot start leaves its work to the others.
  compression  fast (default): two to four times the speed of small on
            posters, files up to 1.5 times as large; small: the smaller files
            of earlier versions
  count-k   A..B, 0 <= A <= B, at most 10000000000 terms, every value below 2^127
            in size; values below 2 count in neither primes nor values. At most
            1 GB of memory whatever the threads; a longer range takes longer.
            The line goes to standard output, or into the file --output names
  part      I/N, 1 <= I <= N; parts are whole cells of 4096 k, so a range of
            T terms takes at most T/8192 parts (at least 1)
  resume    DIR, a folder (made when missing) for one count: each piece of
            it, a part line as --sum-counts reads, kept when done; the same
            command run again counts only the missing pieces. With it the
            range may hold more than 10000000000 terms
  mark-line NUMBER from 1 to 2152921506754330624, the largest a view shows
  search-polynomials  FORM, a quadratic in k whose coefficients are whole
            numbers or letters (parameters), e.g. 'k^2+k+A' or '4k^2+bk+c';
            --where X=LO..HI once for each letter; --top 1 to 1000 (default
            20); with --part I/N one block of a search's parts, which
            --sum-searches merges into the whole search's table
  rank-lines  N, 1 or more (all the picture's half-lines at most); the view
            as for a picture, on square or hex; each half-line counts the
            values of its polynomial whose discs touch the picture. C comes
            from the primes below 2^17 for the first 24 rows of each order (at
            least N of the chosen one), below 2^12 for the rest (about 0.1 % and
            0.5 % off); 0 exactly, with its reason. The table goes to standard
            output or the --output file
Output: a PNG file, an SVG file (a name ending in .svg: the path as polylines,
each disc as a circle), or - for a PNG on standard output (not a terminal).
Other picture types (.jpg, .gif, .webp, ...) are refused. An existing regular
file is replaced only when the whole picture is written, and nothing else is
left behind, even when the program is killed; what a shell's > would refuse (a
file the user may not write, a symbolic link loop) is refused, and so is a file
with further hard links. A device, a pipe or another special file is written
into, never replaced.
Tiles: --tiles DIR writes pyramid.dzi, pyramid_files/ (256-pixel PNG tiles
with 1 pixel of overlap; each level the one above halved, a pixel the mean of
four) and a viewer, index.html, that opens from the folder in any browser.
DIR must not exist; --force replaces an earlier pyramid holding nothing else.
Exit status: 0 written, 2 bad input, 1 the picture could not be drawn or the
file not written. On failure an existing output file is left as it was.
)";

// The options in the order --help lists them: each with the name of its value
// (none for a flag) and its help.
struct OptionEntry {
    std::string_view name;
    std::string_view value;
    std::string_view help;
};

constexpr std::array<OptionEntry, 28> OptionList = {{
    {"help", "", "Displays this help."},
    {"version", "", "Displays the version."},
    {"spacing", "N", "Distance between neighbouring numbers (default 2)."},
    {"length", "N", "Length of the spiral (default 360)."},
    {"archimedean", "", "Draw the Archimedean spiral instead of the square one."},
    {"layout", "NAME", "The layout: square (default), archimedean, sacks, hex or vogel."},
    {"numbers", "SET",
        "The numbers drawn as discs: primes (default), twins, random[:SEED] (each n with probability 1/ln n, seed 1 "
        "unless given) or omega (coloured by their count of prime factors)."},
    {"size", "WxH", "Picture size in pixels (default 684x643)."},
    {"center", "NUMBER",
        "Centre the picture on NUMBER's place; a lattice (square, hex) goes on without end unless --length is "
        "given."},
    {"start", "S", "The number at the spiral's centre (default 1): it holds S, S+1, S+2, ..."},
    {"mark", "POLYNOMIAL", "Mark the values of a quadratic polynomial for k = 0, 1, 2, ... in red, e.g. \"k^2+k+41\"."},
    {"mark-line", "NUMBER,DIRECTION",
        "Mark in red the numbers on the lattice's line through NUMBER; DIRECTION is horizontal, vertical, rising or "
        "falling, e.g. 41,rising; a third word, square or hex, names the lattice."},
    {"threads", "N", "Threads that draw and compress (default: one per core)."},
    {"compression", "fast|small", "PNG compression: fast (default) or small (slower, files up to a third smaller)."},
    {"quiet", "", "No progress line, even on a terminal."},
    {"output", "FILE.png", "The file to write: PNG, or SVG when its name ends in .svg; - for a PNG on standard output."},
    {"tiles", "DIR",
        "Write a zoomable picture pyramid (Deep Zoom, PNG tiles) with its web page index.html into the new folder DIR, "
        "instead of --output."},
    {"force", "", "Let --tiles replace an earlier pyramid."},
    {"count-k", "A..B",
        "Draw nothing; print how many of the --mark polynomial's values for k = A..B are prime, the number the "
        "Hardy-Littlewood conjecture expects and its constant."},
    {"part", "I/N",
        "With --count-k or --search-polynomials: only the I-th of N nearly equal parts, for many machines; "
        "--sum-counts and --sum-searches add the parts up."},
    {"resume", "DIR",
        "With --count-k: keep the finished pieces of the count in the folder DIR and, when run again after an "
        "interruption, go on where it stopped."},
    {"sum-counts", "",
        "Draw nothing; add up the lines that --count-k --part runs wrote into the files named after the options (- "
        "for standard input) and print the line of the whole count."},
    {"search-polynomials", "FORM",
        "Draw nothing; list the polynomials of FORM whose Hardy-Littlewood constant C is largest, e.g. 'k^2+k+A' "
        "--where A=1..1000000."},
    {"where", "X=LO..HI", "With --search-polynomials: the range of the parameter X; once for each."},
    {"top", "N", "With --search-polynomials: how many it lists (default 20)."},
    {"sum-searches", "",
        "Draw nothing; merge the blocks that --search-polynomials --part runs wrote into the files named after the "
        "options (- for standard input) and print the whole search's table."},
    {"rank-lines", "N",
        "Draw nothing; list the N half-lines of the view's lattice (square or hex) richest in primes: polynomial, "
        "primes and values in the picture, the Hardy-Littlewood expectation and C."},
    {"sort", "primes|ratio|constant",
        "With --rank-lines: by primes in the picture (default), by primes against the expected count, or by C."},
}};

const OptionEntry* EntryNamed(std::string_view name)
{
    const auto found = std::find_if(OptionList.begin(), OptionList.end(), [&](const OptionEntry& s) { return s.name == name; });
    return found == OptionList.end() ? nullptr : &*found;
}

bool IsAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// An argument that names one of the options, with one or two dashes: -name,
// --name or --name=value, the name a letter and then letters and dashes.
const OptionEntry* OptionNamed(const std::string& argument)
{
    const std::size_t dashes = argument.starts_with("--") ? 2 : argument.starts_with('-') ? 1 : 0;
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(dashes, (equals == std::string::npos ? argument.size() : equals) - dashes);
    if (dashes == 0 || name.empty() || !IsAsciiLetter(name.front())
        || !std::all_of(name.begin(), name.end(), [](char ch) { return IsAsciiLetter(ch) || ch == '-'; })) {
        return nullptr;
    }
    if (dashes == 1 && name == "h") {
        return EntryNamed("help");
    }
    return EntryNamed(name);
}

// The help's lines for one option: its names at the left, its help wrapped into
// the column beside them, no line longer than 79 characters.
void AddOptionHelp(std::string& text, const std::string& names, std::string_view help, std::size_t column)
{
    const std::size_t width = 79 - column;
    std::string line;
    bool first = true;
    const auto flush = [&] {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of +.
        text.append("  ");
        text.append(first ? names : std::string());
        text.append(column - 2 - (first ? names.size() : 0), ' ');
        text.append(line);
        text.append("\n");
        first = false;
        line.clear();
    };
    for (std::size_t at = 0; at < help.size();) {
        const std::size_t space = help.find(' ', at);
        const std::string_view word = help.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            flush();
        }
        if (!line.empty()) {
            line.append(" ");
        }
        line.append(word);
        at = space == std::string_view::npos ? help.size() : space + 1;
    }
    flush();
}

std::string Names(const OptionEntry& entry)
{
    const std::string names = (entry.name == "help" ? "-h, --" : "--") + std::string(entry.name);
    return entry.value.empty() ? names : names + " <" + std::string(entry.value) + ">";
}

// 1 to 9 decimal digits, as a number; -1 for anything else.
int SmallNumber(const std::string& digits)
{
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::stoi(digits);
}

std::string Shown(const std::string& value) { return ShownValue(value); }

// "WxH", both sides decimal integers of at least 1.
void ParseSize(const std::string& text, View& view)
{
    const std::size_t x = text.find('x');
    view.Width = x == std::string::npos ? -1 : SmallNumber(text.substr(0, x));
    view.Height = x == std::string::npos ? -1 : SmallNumber(text.substr(x + 1));
    if (view.Width < 0 || view.Height < 0) {
        throw BadInput("size '" + Shown(text) + "' is not of the form WxH, e.g. 684x643");
    }
    if (view.Width < 1 || view.Height < 1) {
        throw BadInput("size " + Shown(text) + " is empty: a PNG needs at least 1x1 pixels");
    }
    if (view.Width > MaxPictureSide || view.Height > MaxPictureSide) {
        throw BadInput("size " + Shown(text) + " is too large: each side may be 1 to 100000 pixels");
    }
}

// A number for --center or --start: decimal digits only, 1 to 10^18.
std::uint64_t ParseViewNumber(const char* name, const std::string& digits)
{
    const bool plain = !digits.empty() && digits.size() <= 19 && digits.find_first_not_of("0123456789") == std::string::npos;
    const std::uint64_t value = plain ? std::stoull(digits) : 0;
    if (value < 1 || value > MaxViewNumber) {
        throw BadInput(std::string(name) + " '" + Shown(digits) + "' is not a whole number from 1 to "
            + std::to_string(MaxViewNumber));
    }
    return value;
}

// --spacing and --length: 32-bit integers of at least minimum, refused with the
// option's name; the core checks what they need together.
std::int32_t ReadInteger(const char* option, const std::string& text, std::int32_t minimum)
{
    std::int32_t value = 0;
    try {
        value = StrToInt(text);
    } catch (const ConvertError& error) {
        const std::string digits = text.substr(text.starts_with('-') || text.starts_with('+') ? 1 : 0);
        const bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
        throw BadInput(std::string(option) + " " + error.what()
            + (number ? ": the integers here run from -2147483648 to 2147483647" : ""));
    }
    if (value < minimum) {
        throw BadInput(
            std::string(option) + " " + std::to_string(value) + " is below the minimum of " + std::to_string(minimum));
    }
    return value;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// The type an output's name asks for: what follows its last dot, if anything.
std::string TypeOf(const std::string& output)
{
    const std::string name = output.substr(output.rfind('/') == std::string::npos ? 0 : output.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : Lower(name.substr(dot + 1));
}

// Refuses an output name that asks for a picture type other than PNG and SVG,
// which would otherwise get PNG bytes under its name. Names without a type (a
// device, a FIFO, -) and types that are no picture's are written as PNG.
constexpr std::array<std::string_view, 27> OtherPictureTypes = {"jpg", "jpeg", "jpe", "jfif", "gif", "bmp", "tif",
    "tiff", "webp", "avif", "heic", "heif", "jxl", "jp2", "ico", "pdf", "eps", "ps", "ppm", "pgm", "pbm", "pnm", "tga",
    "svgz", "apng", "qoi", "xpm"};

void CheckPictureType(const std::string& output)
{
    const std::string type = TypeOf(output);
    if (std::find(OtherPictureTypes.begin(), OtherPictureTypes.end(), type) != OtherPictureTypes.end()) {
        throw BadInput(
            "--output '" + Shown(output) + "': pictures are written as PNG (.png) or SVG (.svg), not ." + Shown(type));
    }
}

// Put before each value handed to CLI11, and taken off again: an empty value
// would otherwise make it take the next argument as the value.
constexpr char ValueMark = '\x01';

// The arguments as CLI11 is to read them: each option's value joined to it with
// '=' and marked (so a value may be empty or begin with a dash), after the
// refusals this program has always made in its own words: a long option with
// one dash, a value missing or standing where an option does, "--" as a value,
// an option not known.
std::vector<std::string> Joined(const std::vector<std::string>& arguments)
{
    std::vector<std::string> joined;
    bool positional = false; // after "--" every argument is one
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (positional || !argument.starts_with('-') || argument == "-") {
            joined.push_back(argument);
            continue;
        }
        if (argument == "--") {
            positional = true;
            joined.push_back(argument);
            continue;
        }
        const bool twoDashes = argument.starts_with("--");
        const OptionEntry* entry = OptionNamed(argument);
        if (!twoDashes && argument != "-h") {
            if (entry != nullptr) {
                throw BadInput("unknown option '" + Shown(argument) + "': did you mean '--" + std::string(entry->name)
                    + "'?");
            }
            throw BadInput("Unknown option '" + Shown(argument.substr(1)) + "'.");
        }
        const std::size_t equals = argument.find('=');
        if (entry == nullptr) {
            throw BadInput("Unknown option '" + Shown(argument.substr(2, equals - 2)) + "'.");
        }
        const std::string name = "--" + std::string(entry->name);
        if (entry->value.empty()) {
            if (equals != std::string::npos) {
                throw BadInput("Unexpected value after '" + name + "'.");
            }
            joined.push_back(name);
            continue;
        }
        if (equals != std::string::npos) {
            joined.push_back(name + "=" + ValueMark + argument.substr(equals + 1));
            continue;
        }
        if (i + 1 >= arguments.size()) {
            throw BadInput("Missing value after '" + name + "'.");
        }
        const std::string& value = arguments[++i];
        if (OptionNamed(value) != nullptr) {
            throw BadInput("missing value after '" + name + "': '" + Shown(value) + "' is the next option");
        }
        if (value == "--") {
            throw BadInput("missing value after '" + name + "': '--' ends the options (a file of that name is ./--)");
        }
        joined.push_back(name + "=" + ValueMark + value);
    }
    return joined;
}

// What CLI11 has read: a text for each option with a value, a count for each flag.
struct Read {
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
    std::vector<std::string> where;
    std::vector<std::string> positional;
    bool Has(const std::string& name) const { return values.contains(name) || (flags.contains(name) && flags.at(name)); }
    std::string Value(const std::string& name, const std::string& otherwise = {}) const
    {
        return values.contains(name) ? values.at(name) : otherwise;
    }
};

Read ReadWithCli11(const std::vector<std::string>& arguments)
{
    CLI::App app(Description, "varnik-render");
    app.set_help_flag(); // --help is an option like the others, its text this program's own
    app.allow_windows_style_options(false);
    Read read;
    std::map<std::string, std::string> values;
    std::map<std::string, std::size_t> counts;
    for (const OptionEntry& entry : OptionList) {
        const std::string name = std::string(entry.name);
        const std::string flag = entry.name == "help" ? "-h,--help" : "--" + name;
        if (entry.value.empty()) {
            app.add_flag(flag, read.flags[name], std::string(entry.help));
        } else if (entry.name == "where") {
            app.add_option(flag, read.where, std::string(entry.help))->allow_extra_args(false)->expected(1)->take_all();
        } else {
            app.add_option(flag, read.values[name], std::string(entry.help))
                ->expected(1)
                ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
        }
    }
    app.add_option("arguments", read.positional)->allow_extra_args();
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend()); // CLI11 takes them last first
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
        throw BadInput("each option may be given once");
    } catch (const CLI::ParseError& error) {
        throw BadInput(error.what());
    }
    for (const OptionEntry& entry : OptionList) {
        const std::string name(entry.name);
        if (!entry.value.empty() && entry.name != "where" && app.count("--" + name) == 0) {
            read.values.erase(name);
        }
    }
    const auto unmark = [](std::string& value) {
        if (value.starts_with(ValueMark)) {
            value.erase(0, 1);
        }
    };
    for (auto& [name, value] : read.values) {
        unmark(value);
    }
    for (std::string& value : read.where) {
        unmark(value);
    }
    return read;
}

// --layout NAME and --numbers SET; --archimedean is --layout archimedean.
void ReadLayoutAndNumbers(const Read& read, View& view)
{
    const bool archimedean = read.Has("archimedean");
    if (read.Has("layout")) {
        const std::string name = read.Value("layout");
        const std::optional<Layout> layout = LayoutNamed(name);
        if (!layout) {
            std::string names;
            for (const LayoutInfo& info : Layouts()) {
                names += (names.empty() ? "" : ", ") + std::string(info.name);
            }
            throw BadInput("layout '" + ShownValue(name) + "' is none of " + names);
        }
        if (archimedean && *layout != LayoutId::Archimedean) {
            throw BadInput("--archimedean is --layout archimedean: give one layout");
        }
        view.layout = *layout;
    } else if (archimedean) {
        view.layout = LayoutId::Archimedean;
    }
    if (read.Has("numbers")) {
        const std::string name = read.Value("numbers");
        const std::optional<Numbers> numbers = NumbersNamed(name);
        if (!numbers) {
            throw BadInput("numbers '" + ShownValue(name)
                + "' are none of primes, twins, random, random:SEED (a whole number below 2^64) or omega");
        }
        view.numbers = *numbers;
    }
}

// The options that only a picture reads: refused beside a job that draws nothing.
constexpr std::array<std::string_view, 12> PictureOptions = {"spacing", "length", "archimedean", "layout", "numbers",
    "size", "center", "start", "mark-line", "tiles", "force", "compression"};

void RefusePictureOptions(const Read& read, const std::string& job)
{
    for (const std::string_view option : PictureOptions) {
        if (read.Has(std::string(option))) {
            throw BadInput(job + " draws nothing: leave out --" + std::string(option));
        }
    }
}

// The view the picture options describe, checked by the core.
void ReadView(const Read& read, RenderOptions& result)
{
    View& view = result.view;
    view.Abstand = ReadInteger("--spacing", read.Value("spacing", "2"), 1);
    const std::int32_t Laenge = ReadInteger("--length", read.Value("length", "360"), 0);
    ReadLayoutAndNumbers(read, view);
    ParseSize(read.Value("size", "684x643"), view);
    std::optional<std::uint64_t> center;
    if (read.Has("start")) {
        view.Start = ParseViewNumber("--start", read.Value("start"));
    }
    if (read.Has("center")) {
        center = ParseViewNumber("--center", read.Value("center"));
        if (*center < view.Start) {
            throw BadInput("--center " + std::to_string(*center) + " lies before --start " + std::to_string(view.Start)
                + ": the spiral holds no smaller number");
        }
    }
    // A lattice explored anywhere goes on without end unless a length is asked for.
    const bool endless = (center || read.Has("start")) && !read.Has("length") && InfoOf(view.layout).lattice;
    view.Laenge = endless ? std::nullopt : std::optional(Laenge);
    try {
        view.marking = ParseMarkingOptions(read.Value("mark"), read.Value("mark-line"));
    } catch (const std::invalid_argument& error) {
        throw BadInput(error.what());
    }
    if (view.marking && view.marking->kind == Marking::Kind::Line) {
        Marking& line = *view.marking;
        line.lattice = line.lattice.value_or(InfoOf(view.layout).lattice.value_or(Lattice::Square));
        if (!LineStep(*line.lattice, line.direction)) {
            throw BadInput("the hexagonal lattice has no vertical lines: its directions are horizontal, rising and "
                           "falling");
        }
        if (static_cast<std::uint64_t>(line.through) < view.Start) {
            throw BadInput("--mark-line " + std::to_string(line.through) + " lies before --start "
                + std::to_string(view.Start) + ": the spiral does not hold it");
        }
    }
    try {
        CheckView(view);
        if (center) {
            const ViewStep centred = TryCentredOn(view, *center);
            if (!centred.view) {
                throw BadInput("--center " + centred.problem.english);
            }
            view = *centred.view;
        }
    } catch (const BadInput&) {
        throw;
    } catch (const std::invalid_argument& error) {
        throw BadInput(error.what());
    }
}

// Files for --sum-counts or --sum-searches, which take no other option.
void ReadFilesToSum(const Read& read, const std::string& job, RenderOptions& result)
{
    result.countFiles = read.positional;
    if (result.countFiles.empty()) {
        throw BadInput(job + (job == "--sum-counts" ? " adds up the lines of files" : " merges the blocks of files")
            + ": name them, or - for standard input");
    }
    for (const OptionEntry& entry : OptionList) {
        const std::string name(entry.name);
        if ("--" + name != job && name != "quiet" && (read.Has(name) || (name == "where" && !read.where.empty()))) {
            throw BadInput(job + " takes no other options: leave out --" + name);
        }
    }
}

} // namespace

std::string HelpText(std::string_view program)
{
    std::size_t widest = 0;
    for (const OptionEntry& entry : OptionList) {
        widest = std::max(widest, Names(entry).size());
    }
    std::string text = "Usage: " + std::string(program) + " [options]\n" + Description + "\n\nOptions:\n";
    for (const OptionEntry& entry : OptionList) {
        AddOptionHelp(text, Names(entry), entry.help, widest + 4);
    }
    return text + Limits;
}

RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments)
{
    const Read read = ReadWithCli11(Joined(arguments));
    RenderOptions result;
    result.help = read.Has("help");
    result.version = read.Has("version");
    if (result.help || result.version) {
        return result;
    }
    result.quiet = read.Has("quiet");
    result.sumCounts = read.Has("sum-counts");
    result.sumSearches = read.Has("sum-searches");
    if (result.sumCounts || result.sumSearches) {
        ReadFilesToSum(read, result.sumCounts ? "--sum-counts" : "--sum-searches", result);
        return result;
    }
    if (!read.positional.empty()) {
        throw BadInput("unexpected argument '" + Shown(read.positional.front()) + "'");
    }
    result.output = read.Value("output");
    result.tiles = read.Value("tiles");
    result.force = read.Has("force");
    if (read.Has("tiles") && read.Has("output")) {
        throw BadInput("--output and --tiles exclude each other: give one of them");
    }
    if (read.Has("tiles") && result.tiles.empty()) {
        throw BadInput("no folder for the tiles: name a new one with --tiles DIR");
    }
    if (result.force && result.tiles.empty()) {
        throw BadInput("--force is for --tiles only");
    }
    result.countK = read.Value("count-k");
    result.searchForm = read.Value("search-polynomials");
    result.where = read.where;
    if (read.Has("top")) {
        result.top = SmallNumber(read.Value("top")); // the search holds it to its range
        if (result.top < 1) {
            throw BadInput("top '" + Shown(read.Value("top")) + "' is not a whole number from 1 on");
        }
    }
    result.part = read.Value("part");
    result.resume = read.Value("resume");
    const bool search = read.Has("search-polynomials");
    const bool count = read.Has("count-k");
    result.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    if (read.Has("threads")) {
        result.threads = SmallNumber(read.Value("threads")); // digits only, as every number here
        if (result.threads < 1 || result.threads > 256) {
            throw BadInput("threads '" + Shown(read.Value("threads")) + "' is not a number from 1 to 256");
        }
    }
    if (!count && !search && !read.Has("rank-lines") && result.output.empty() && result.tiles.empty()) {
        throw BadInput("no output file: name one with --output FILE.png, or --output - for standard output");
    }
    if ((!result.where.empty() || read.Has("top")) && !search) {
        throw BadInput("--where and --top belong to a search: give it with --search-polynomials FORM");
    }
    if (read.Has("part") && !count && !search) {
        throw BadInput("--part divides the range of a count: give it with --count-k A..B");
    }
    if (read.Has("resume") && (!count || result.resume.empty())) {
        throw BadInput("--resume DIR keeps the pieces of a count: give it a folder, with --count-k A..B");
    }
    if (count && search) {
        throw BadInput("--count-k and --search-polynomials are two jobs: give one of them");
    }
    const bool rank = read.Has("rank-lines");
    if (read.Has("sort") && !rank) {
        throw BadInput("--sort orders the ranked lines: give it with --rank-lines N");
    }
    if (rank) {
        if (count || search) {
            throw BadInput(std::string("--rank-lines and ") + (count ? "--count-k" : "--search-polynomials")
                + " are two jobs: give one of them");
        }
        result.rankLines = SmallNumber(read.Value("rank-lines"));
        if (result.rankLines < 1) {
            throw BadInput("rank-lines '" + Shown(read.Value("rank-lines")) + "' is not a whole number from 1 on");
        }
        const std::string sort = read.Value("sort", "primes");
        if (sort == "ratio") {
            result.rankSort = LineSort::Ratio;
        } else if (sort == "constant") {
            result.rankSort = LineSort::Constant;
        } else if (sort != "primes") {
            throw BadInput("sort '" + Shown(sort) + "' is none of primes, ratio or constant");
        }
        for (const std::string_view option : {"tiles", "force", "compression", "mark", "mark-line"}) {
            if (read.Has(std::string(option))) {
                throw BadInput("--rank-lines prints a table of the view's lines: leave out --" + std::string(option));
            }
        }
        ReadView(read, result);
        if (!InfoOf(result.view.layout).lattice) {
            throw BadInput("--rank-lines ranks the lines of a lattice: give --layout square or hex");
        }
        return result;
    }
    if (count || search) {
        const std::string job = count ? "--count-k" : "--search-polynomials";
        if (count && !result.tiles.empty()) {
            throw BadInput("--count-k draws nothing: its line goes to standard output or the --output file, not --tiles");
        }
        if (count) {
            try {
                result.view.marking = ParseMarkingOptions(read.Value("mark"), read.Value("mark-line"));
            } catch (const std::invalid_argument& error) {
                throw BadInput(error.what());
            }
            if (!result.view.marking || result.view.marking->kind != Marking::Kind::Polynomial) {
                throw BadInput("--count-k counts the values of a polynomial: give it with --mark POLYNOMIAL");
            }
        }
        if (search && read.Has("mark")) {
            throw BadInput("--search-polynomials draws nothing: leave out --mark");
        }
        RefusePictureOptions(read, job);
        return result;
    }
    if (read.Has("compression")) {
        const std::string compression = read.Value("compression", "fast");
        if (compression == "small") {
            result.compression = Compression::Small;
        } else if (compression != "fast") {
            throw BadInput("compression '" + Shown(compression) + "' is neither fast nor small");
        }
    }
    result.svg = result.output.size() >= 4 && Lower(result.output.substr(result.output.size() - 4)) == ".svg";
    CheckPictureType(result.output);
    ReadView(read, result);
    return result;
}

} // namespace varnik
