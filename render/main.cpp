// varnik-render: draws the prime spiral into a PNG file, the same picture the window shows,
// band by band on every core, so posters of any size fit in memory.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "bandedpicture.h"
#include "countresume.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "posterpng.h"
#include "primecount.h"
#include "searchpolynomials.h"
#include "progress.h"
#include "pyramidfolder.h"
#include "pyramidpage.h"
#include "ranklines.h"
#include "replacefile.h"
#include "sumcounts.h"
#include "sumsearches.h"
#include "svgwriter.h"
#include "tilepyramid.h"

namespace {

constexpr int ExitBadInput = 2;
constexpr int ExitFailed = 1;

int Fail(const std::string& message, int status)
{
    std::fprintf(stderr, "varnik-render: %s\n", varnik::OneLine(message).c_str());
    return status;
}

// message with the temporary folder's name, which the user never asked for,
// replaced by the folder the user named, where the files were going.
std::string InUsersFolder(std::string message, const std::string& temporary, const std::string& users)
{
    if (temporary.empty()) {
        return message;
    }
    for (std::size_t at = message.find(temporary); at != std::string::npos;
         at = message.find(temporary, at + users.size())) {
        message.replace(at, temporary.size(), users);
    }
    return message;
}

// The count's line: the whole count's, or a part's.
std::string CountLine(const varnik::RenderOptions& options)
{
    const varnik::KRange whole = varnik::ParseKRange(options.countK);
    const std::optional<varnik::CountPart> part
        = options.part.empty() ? std::nullopt : std::optional(varnik::ParseCountPart(options.part, whole));
    const varnik::KRange range = part ? varnik::PartOfRange(whole, part->part, part->parts) : whole;
    varnik::Progress progress(options.quiet);
    const varnik::PrimeCount count = options.resume.empty()
        ? varnik::CountPolynomialPrimes(options.view.marking->polynomial, range, options.threads, progress)
        : varnik::CountResumably(varnik::PlanResumableCount(options.view.marking->polynomial, whole, part),
            options.resume, options.threads, progress);
    return (part ? varnik::PartCountLine(count, *part, range, whole, options.view.marking->polynomial)
                 : varnik::PrimeCountLine(count))
        + "\n";
}

} // namespace

int main(int argc, char* argv[])
{
    varnik::KeepStandardDescriptorsOpen();
    varnik::RemoveTemporaryFileOnSignals(varnik::ClearProgressLineOnSignal);
    const std::vector<std::string> arguments(argv, argv + argc);

    varnik::RenderOptions options;
    std::optional<varnik::BandedPicture> picture;
    try {
        options = varnik::ParseRenderOptions(arguments);
        if (options.version) {
            std::printf("varnik-render %s\n", VARNIK_VERSION);
            return 0;
        }
        if (options.help) {
            std::fputs(varnik::HelpText(arguments.front()).c_str(), stdout);
            return 0;
        }
        if (options.sumSearches) {
            std::printf("%s", varnik::SumSearchParts(varnik::ReadSearchPartInputs(options.countFiles)).c_str());
            return 0;
        }
        if (options.sumCounts) {
            const varnik::CountSum sum = varnik::SumCountLines(varnik::ReadCountInputs(options.countFiles));
            if (!options.quiet) {
                std::fprintf(stderr, "varnik-render: %s\n", varnik::OneLine(varnik::SumNote(sum)).c_str());
            }
            std::printf("%s\n", sum.line.c_str());
            return 0;
        }
        if (!options.countK.empty() || !options.searchForm.empty() || options.rankLines > 0) {
            std::string line;
            if (options.rankLines > 0) {
                line = varnik::RankLinesTable(options.view, options.rankSort, options.rankLines);
            } else if (!options.searchForm.empty()) {
                line = varnik::SearchPolynomials(
                    options.searchForm, options.where, options.top, options.part, options.threads, options.quiet);
            } else {
                line = CountLine(options);
            }
            if (!options.output.empty() && options.output != "-") {
                varnik::WriteOutput(options.output, line); // replaced safely, as a picture is
                return 0;
            }
            if (varnik::StandardDescriptorWasClosed(STDOUT_FILENO)) {
                return Fail("cannot write standard output: " + std::string(std::strerror(EBADF)), ExitFailed);
            }
            if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
                return Fail("cannot write standard output: " + std::string(std::strerror(errno)), ExitFailed);
            }
            return 0;
        }
        // small: the largest bands, whose compressed pieces share the most.
        const int bandPixels = options.compression == varnik::Compression::Small
            ? varnik::BandedPicture::LargestBandPixels
            : varnik::BandedPicture::CachedBandPixels;
        picture.emplace(options.view, options.threads, bandPixels);
    } catch (const std::invalid_argument& error) {
        return Fail(error.what(), ExitBadInput);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory", ExitFailed);
    } catch (const std::exception& error) { // the count or the table failing otherwise: one line, never an abort
        return Fail(error.what(), ExitFailed);
    }

    std::string temporaryFolder; // the pyramid's, while it is being written beside the user's
    try {
        if (!options.tiles.empty()) {
            varnik::PyramidFolder folder(options.tiles, options.force);
            temporaryFolder = folder.Path();
            varnik::Progress progress(options.quiet);
            varnik::WriteTilePyramid(*picture, folder.Path(), options.threads, options.compression, progress);
            varnik::WritePyramidPage(folder.Path(), picture->GetView());
            folder.Commit();
            return 0;
        }
        varnik::OutputSink sink(options.output);
        varnik::Progress progress(options.quiet);
        if (options.svg) {
            varnik::WritePosterSvg(*picture, sink, progress);
        } else {
            varnik::WritePosterPng(*picture, sink, options.threads, options.compression, progress);
        }
    } catch (const varnik::BadInput& error) {
        return Fail(error.what(), ExitBadInput);
    } catch (const varnik::WriteFailed& error) {
        return Fail(InUsersFolder(error.what(), temporaryFolder, options.tiles), ExitFailed);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory", ExitFailed);
    } catch (const std::exception& error) {
        return Fail(InUsersFolder(error.what(), temporaryFolder, options.tiles), ExitFailed);
    }
    return 0;
}
