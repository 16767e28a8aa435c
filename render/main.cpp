// varnik-render: draws the prime spiral into a PNG file, the same picture the window shows.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "messages.h"
#include "options.h"
#include "output.h"
#include "redraw.h"
#include "replacefile.h"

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
    varnik::TBitmap picture;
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
        varnik::SpiralValues values;
        picture = varnik::Redraw(values, options.spacing, options.length, options.archimedean, options.width,
            options.height, options.marking ? &*options.marking : nullptr);
    } catch (const std::invalid_argument& error) {
        return Fail(error.what(), ExitBadInput);
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory", ExitFailed);
    }

    // Encoded in memory, so that a failed write reports the system's reason and
    // not the encoder's; wraps the pixels without copying.
    const QImage image(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
        picture.Width() * static_cast<qsizetype>(sizeof(varnik::TColor)), QImage::Format_RGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "png");
    if (!encoder.write(image)) {
        return Fail("cannot encode the picture: " + encoder.errorString().toStdString(), ExitFailed);
    }
    try {
        varnik::WriteOutput(options.output, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const varnik::BadInput& error) {
        return Fail(error.what(), ExitBadInput);
    } catch (const varnik::WriteFailed& error) {
        return Fail(error.what(), ExitFailed);
    }
    return 0;
}
