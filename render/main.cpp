// varnik-render: draws the prime spiral into a PNG file, the same picture the window shows,
// band by band on every core, so posters of any size fit in memory.
#include <QCoreApplication>

#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "bandedpicture.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "posterpng.h"
#include "primecount.h"
#include "progress.h"
#include "replacefile.h"
#include "svgwriter.h"

namespace {

constexpr int ExitBadInput = 2;
constexpr int ExitFailed = 1;

int Fail(const std::string& message, int status)
{
    std::fprintf(stderr, "varnik-render: %s\n", varnik::OneLine(message).c_str());
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnik-render"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNIK_VERSION));
    varnik::RemoveTemporaryFileOnSignals();

    varnik::RenderOptions options;
    std::optional<varnik::BandedPicture> picture;
    try {
        options = varnik::ParseRenderOptions(QCoreApplication::arguments());
        if (options.version) {
            std::printf("varnik-render %s\n", VARNIK_VERSION);
            return 0;
        }
        if (options.help) {
            std::fputs(varnik::HelpText().toUtf8().constData(), stdout);
            return 0;
        }
        if (!options.countK.empty()) {
            varnik::Progress progress(options.quiet);
            const varnik::PrimeCount count = varnik::CountPolynomialPrimes(
                options.marking->polynomial, varnik::ParseKRange(options.countK), options.threads, progress);
            std::printf("%s\n", varnik::PrimeCountLine(count).c_str());
            return 0;
        }
        picture.emplace(options.spacing, options.length, options.archimedean, options.width, options.height,
            options.marking ? &*options.marking : nullptr, options.threads);
    } catch (const std::invalid_argument& error) {
        return Fail(error.what(), ExitBadInput);
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory", ExitFailed);
    }

    try {
        varnik::OutputSink sink(options.output);
        varnik::Progress progress(options.quiet);
        if (options.svg) {
            varnik::WritePosterSvg(*picture, sink, progress);
        } else {
            varnik::WritePosterPng(*picture, sink, options.threads, progress);
        }
    } catch (const varnik::BadInput& error) {
        return Fail(error.what(), ExitBadInput);
    } catch (const varnik::WriteFailed& error) {
        return Fail(error.what(), ExitFailed);
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory", ExitFailed);
    } catch (const std::exception& error) {
        return Fail(error.what(), ExitFailed);
    }
    return 0;
}
