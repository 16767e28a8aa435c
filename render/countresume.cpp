// --resume DIR: a count kept piece by piece in a folder.
#include "countresume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "hardylittlewood.h"
#include "options.h"
#include "replacefile.h"
#include "sumcounts.h"

namespace varnik {

namespace {

// The limits on a piece's length in k. They enter the number of pieces, which the job line
// records, so changing them can make OpenFolder refuse folders begun with the old values.
constexpr std::int64_t FewestPieceTerms = std::int64_t{1} << 24;
constexpr std::int64_t MostPieceTerms = std::int64_t{6} << 30;
constexpr std::int64_t HalvedPieceTerms = MaxCountTerms; // one class of k mod 2 sieved: 5 * 10^9 k in the window
// Where survivors are proven a piece's cost hardly grows with its length below this:
// some 40 s of one core near k = 10^12 for k^2 + 1, all an interruption loses there.
constexpr std::int64_t ProvedPieceTerms = std::int64_t{1} << 28;
constexpr const char* JobFile = "count";

std::string RangeText(KRange range) { return std::to_string(range.first) + ".." + std::to_string(range.last); }

std::string PartText(CountPart part) { return std::to_string(part.part) + "/" + std::to_string(part.parts); }

// The record that ties a folder to one count. ReadJobLine splits it at white space, so a value
// with a blank in it would not read back.
std::string JobLine(const ResumableCount& job)
{
    return "mark=" + MarkText(job.f) + " count-k=" + RangeText(job.whole) + " part=" + PartText(job.part)
        + " pieces=" + std::to_string(job.pieces) + "\n";
}

// Reads "name=value" words of the job line into their places; false when one is missing.
bool ReadJobLine(const std::string& line, std::string& mark, std::string& range, std::string& part,
    std::string& pieces)
{
    std::istringstream words(line);
    std::string word;
    int found = 0;
    while (words >> word) {
        // Split at the first equals sign, so a value may hold further ones.
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) {
            return false;
        }
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        std::string* place = key == "mark" ? &mark
            : key == "count-k"             ? &range
            : key == "part"                ? &part
            : key == "pieces"              ? &pieces
                                           : nullptr;
        if (place == nullptr) {
            return false;
        }
        *place = value;
        ++found;
    }
    return found == 4;
}

// At most the first 4096 bytes are read, enough for the one-line files kept here. An empty text
// can mean an empty file or one that did not open; exists tells them apart.
std::string ReadSmallFile(const std::string& path, bool& exists)
{
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    std::string text;
    if (exists) {
        char buffer[4096];
        in.read(buffer, sizeof buffer);
        text.assign(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

// Called after a file has been put in place: syncing the folder makes its new entry last through a
// power cut.
void FlushFolder(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // the new names on the disk too; a failure here only risks counting a piece again
        ::close(fd);
    }
}

// The folder made when missing, and its job line written or compared.
void OpenFolder(const ResumableCount& job, const std::string& dir)
{
    // Makes only the last folder of the path, so its parent must exist. EEXIST is no failure, as a
    // resumed run finds its folder there, but a plain file gives it too, hence the stat below.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        throw BadInput("--resume: cannot make the folder '" + dir + "': " + std::strerror(errno));
    }
    struct stat status {};
    if (::stat(dir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw BadInput("--resume: '" + dir + "' is not a folder");
    }
    const std::string path = dir + "/" + JobFile;
    bool exists = false;
    const std::string text = ReadSmallFile(path, exists);
    // A new folder gets its job line before any piece is counted, so a run cut short in its first
    // piece can already be recognised.
    if (!exists) {
        const std::string reason = ReplaceFile(path, JobLine(job));
        if (!reason.empty()) {
            throw BadInput("--resume: cannot write '" + path + "': " + reason);
        }
        FlushFolder(dir);
        return;
    }
    std::string mark;
    std::string range;
    std::string part;
    std::string pieces;
    if (!ReadJobLine(text, mark, range, part, pieces)) {
        throw BadInput("--resume: '" + path + "' is not the record of a count; give another folder");
    }
    const std::string here = "--resume: '" + dir + "' holds the count of ";
    // The polynomials are compared, not their texts, so another spelling of the same one is
    // accepted. A mark that does not parse leaves this false and is reported as another
    // polynomial.
    bool sameMark = false;
    try {
        sameMark = ParsePolynomial(mark) == job.f;
    } catch (const std::invalid_argument&) {
    }
    if (!sameMark) {
        throw BadInput(here + mark + ", this run counts " + MarkText(job.f) + ": another polynomial");
    }
    if (range != RangeText(job.whole)) {
        throw BadInput(here + "k = " + range + ", this run k = " + RangeText(job.whole) + ": another range");
    }
    if (part != PartText(job.part)) {
        throw BadInput(here + "part " + part + ", this run part " + PartText(job.part) + ": another split");
    }
    // With other pieces the same number would stand for other k, and the files could not be added
    // up.
    if (pieces != std::to_string(job.pieces)) {
        throw BadInput(here + "k = " + range + " in " + pieces + " pieces, this run in "
            + std::to_string(job.pieces) + ": another version's pieces");
    }
}

// Pieces are numbered from 1 without padding. ReadPieces makes the name again from the number
// inside the file, so a renamed or copied piece is refused.
std::string PieceName(std::int64_t piece) { return "piece-" + std::to_string(piece) + ".txt"; }

// The pieces that dir holds, each checked to be a piece of job: done[j - 1] set, and
// its line in lines.
void ReadPieces(const ResumableCount& job, const std::string& dir, std::vector<bool>& done,
    std::vector<PartLine>& lines)
{
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) {
        throw BadInput("--resume: cannot read the folder '" + dir + "': " + std::strerror(errno));
    }
    // The names are gathered first and the folder closed, so a piece refused below does not leave
    // it open.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.starts_with("piece-") && name.ends_with(".txt")) {
            names.push_back(name);
        }
    }
    ::closedir(folder);
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        bool exists = false;
        std::string text = ReadSmallFile(path, exists);
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        PartLine line;
        std::string fault;
        // The order matters: the fields mean something only after the parse, and whole is looked
        // into only once it is known to be set. The whole of a piece is job.range, this run's
        // part, not job.whole. Comparing with PartOfRange ensures that the pieces meet without gap
        // or overlap.
        if (!exists || !ParsePartLine(text, line, fault) || line.parts != job.pieces || !(line.f == job.f)
            || !line.whole || !(*line.whole == job.range) || PieceName(line.part) != name
            || !(line.range == PartOfRange(job.range, line.part, job.pieces))) {
            throw BadInput("--resume: '" + path + "' is no piece of the count of " + MarkText(job.f) + " for k = "
                + RangeText(job.range) + " in " + std::to_string(job.pieces) + " pieces");
        }
        done[static_cast<std::size_t>(line.part - 1)] = true;
        lines[static_cast<std::size_t>(line.part - 1)] = line;
    }
}

// Both ends count: 1..10 has 10 terms.
std::int64_t Terms(KRange range) { return range.last - range.first + 1; }

} // namespace

// Splits twice: whole into the parts asked for, then this run's part into pieces. The plan depends
// on the polynomial and the ranges but not on the threads, so a count can be resumed with another
// number of them.
ResumableCount PlanResumableCount(const Quadratic& f, KRange whole, const std::optional<CountPart>& part)
{
    ResumableCount job;
    job.f = f;
    job.whole = whole;
    job.part = part.value_or(CountPart{});
    job.range = part ? PartOfRange(whole, part->part, part->parts) : whole;
    Int128 largest = 0;
    if (!ValuesBelow2To127(f, job.range, largest)) {
        largest = 0; // refused by the count of the first piece, with its message
    }
    const double root = largest > 0 ? std::sqrt(static_cast<double>(largest)) : 0;
    std::array<Quadratic, 2> halves{};
    // Only the answer of HalvesByParity is used here; the halves themselves are dropped.
    const std::int64_t most = ProvesSurvivors(f) ? ProvedPieceTerms
        : HalvesByParity(f, halves)              ? HalvedPieceTerms
                                                 : MostPieceTerms;
    // A piece has about four times the root of the largest value, within the limits: a root of
    // 10^6 gives 4 * 10^6, raised to 2^24, and a root of 10^9 gives 4 * 10^9, cut to 2^28 where
    // survivors are proven. The minimum is taken as a double because four times a root near 2^63
    // would not fit the integer.
    const std::int64_t pieceTerms = std::clamp(
        static_cast<std::int64_t>(std::min(4 * root, static_cast<double>(most))), FewestPieceTerms, most);
    const std::int64_t terms = Terms(job.range);
    // Rounded up: 2^24 + 1 terms in pieces of 2^24 make two pieces.
    job.pieces = std::clamp<std::int64_t>((terms - 1) / pieceTerms + 1, 1, MostParts(job.range));
    return job;
}

// Checks the folder, loads the pieces it holds, counts the missing ones in order and adds up all
// the lines. Each piece is written before the next begins, so an interruption loses only the piece
// being counted.
PrimeCount CountResumably(const ResumableCount& job, const std::string& dir, int threads, Progress& progress)
{
    OpenFolder(job, dir);
    const auto pieces = static_cast<std::size_t>(job.pieces);
    std::vector<bool> done(pieces, false);
    std::vector<PartLine> lines(pieces);
    ReadPieces(job, dir, done, lines);

    const double total = static_cast<double>(Terms(job.range));
    // Progress is measured in terms of k, not in pieces, with the share found in the folder
    // reported first.
    double before = 0;
    for (std::size_t j = 0; j < pieces; ++j) {
        if (done[j]) {
            before += static_cast<double>(Terms(lines[j].range));
        }
    }
    progress.DoneBefore(before / total);
    double counted = before;
    PrimeCount sum;
    sum.constant = HardyLittlewoodConstant(job.f);
    for (std::size_t j = 0; j < pieces; ++j) {
        if (done[j]) {
            continue;
        }
        const auto number = static_cast<std::int64_t>(j + 1);
        const KRange range = PartOfRange(job.range, number, job.pieces);
        PrimeCount count;
        try {
            // share is the fraction of this piece: with 40 of 100 terms counted and a piece of 20
            // half done, the progress is 0.5.
            count = CountPrimeValues(job.f, range, threads, [&](double share) {
                progress.Update((counted + share * static_cast<double>(Terms(range))) / total);
            });
        } catch (const BadInput&) {
            // BadInput passes with its own message; other invalid arguments are turned into it, so
            // callers meet one kind of error for a refused count.
            throw;
        } catch (const std::invalid_argument& error) {
            throw BadInput(error.what());
        }
        counted += static_cast<double>(Terms(range));
        const std::string line
            = PartCountLine(count, CountPart{number, job.pieces}, range, job.range, job.f) + "\n";
        const std::string path = dir + "/" + PieceName(number);
        // An empty reason means the file is in place. On failure the run ends here, and the pieces
        // written earlier remain for the next one.
        const std::string reason = ReplaceFile(path, line);
        if (!reason.empty()) {
            throw BadInput("--resume: cannot write '" + path + "': " + reason);
        }
        FlushFolder(dir);
        std::string fault;
        // The line is read back from its own text, without the newline, so the sum treats a piece
        // counted now just like one loaded from the folder.
        ParsePartLine(line.substr(0, line.size() - 1), lines[j], fault);
        done[j] = true;
    }
    progress.Finish();
    for (const PartLine& line : lines) {
        // The constant is compared as text, the form in which a line keeps it. A difference means
        // that the expected counts of the pieces rest on different constants, so they are not
        // added.
        if (line.constant != ConstantText(sum.constant)) {
            throw BadInput("--resume: a piece in '" + dir + "' has C=" + line.constant + ", this run C="
                + ConstantText(sum.constant));
        }
        sum.primes += line.primes;
        sum.values += line.values;
        sum.expectedUnits += line.expectedUnits;
    }
    NoteOnConstant(job.f, sum.constant);
    return sum;
}

} // namespace varnik
