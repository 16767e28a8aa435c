// varnik-render: draws the prime spiral into a PNG file, the same picture the window shows.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "markingoptions.h"
#include "redraw.h"
#include "strtoint.h"

namespace {

constexpr int ExitBadInput = 2;
constexpr int ExitFailed = 1;

const char* const Limits = R"(
Limits:
  spacing   1 or more (the window offers 2 to 20)
  length    0 or more (the window offers 100 to 2500); the prime table covers
            the numbers up to (length/spacing + 2) * (length/spacing + 3), at
            most 2147483647, one byte each; the picture may reach at most
            1073741824 pixels from its centre. Large tables take seconds.
  size      WxH, 1 to 32767 pixels a side and at most 268435456 pixels in all
Exit status: 0 written, 2 bad input, 1 the picture could not be drawn or the
file not written. On failure an existing output file is left as it was.)";

struct BadInput : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

int Fail(const std::string& message, int status)
{
    std::fprintf(stderr, "varnik-render: %s\n", message.c_str());
    return status;
}

// "WxH", both sides decimal integers of at least 1.
QSize ParseSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,9})x([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        throw BadInput("size '" + text.toStdString() + "' is not of the form WxH, e.g. 684x643");
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1) {
        throw BadInput("size " + text.toStdString() + " is empty: a PNG needs at least 1x1 pixels");
    }
    // The upper limits are the bitmap's own; it names them when it refuses.
    return {width, height};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnik-render"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNIK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the prime spiral of Varnik-Spirale into a PNG file."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption spacingOption(QStringLiteral("spacing"),
        QStringLiteral("Distance between neighbouring numbers (default 2)."), QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption lengthOption(QStringLiteral("length"),
        QStringLiteral("Length of the spiral (default 360)."), QStringLiteral("N"), QStringLiteral("360"));
    const QCommandLineOption archimedeanOption(
        QStringLiteral("archimedean"), QStringLiteral("Draw the Archimedean spiral instead of the square one."));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
        QStringLiteral("Picture size in pixels (default 684x643)."), QStringLiteral("WxH"), QStringLiteral("684x643"));
    const QCommandLineOption markOption(QStringLiteral("mark"),
        QStringLiteral("Mark the values of a quadratic polynomial for k = 0, 1, 2, ... in red, e.g. \"k^2+k+41\"."),
        QStringLiteral("POLYNOMIAL"));
    const QCommandLineOption markLineOption(QStringLiteral("mark-line"),
        QStringLiteral("Mark in red the numbers on the square grid's line through NUMBER; DIRECTION is horizontal, "
                       "vertical, rising or falling, e.g. 41,rising."),
        QStringLiteral("NUMBER,DIRECTION"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"), QStringLiteral("The PNG file to write."), QStringLiteral("FILE.png"));
    parser.addOptions(
        {spacingOption, lengthOption, archimedeanOption, sizeOption, markOption, markLineOption, outputOption});

    if (!parser.parse(QCoreApplication::arguments())) {
        return Fail(parser.errorText().toStdString(), ExitBadInput);
    }
    if (parser.isSet(versionOption)) {
        std::printf("varnik-render %s\n", VARNIK_VERSION);
        return 0;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        std::puts(Limits);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Fail("unexpected argument '" + parser.positionalArguments().first().toStdString() + "'", ExitBadInput);
    }
    if (parser.values(outputOption).size() > 1 || parser.values(spacingOption).size() > 1
        || parser.values(lengthOption).size() > 1 || parser.values(sizeOption).size() > 1
        || parser.values(markOption).size() > 1 || parser.values(markLineOption).size() > 1) {
        return Fail("each option may be given once", ExitBadInput);
    }
    const QString output = parser.value(outputOption);
    if (output.isEmpty()) {
        return Fail("no output file: name one with --output FILE.png", ExitBadInput);
    }

    varnik::TBitmap picture;
    try {
        const QSize size = ParseSize(parser.value(sizeOption));
        const std::optional<varnik::Marking> marking = varnik::ParseMarkingOptions(
            parser.value(markOption).toStdString(), parser.value(markLineOption).toStdString());
        varnik::SpiralValues values;
        picture = varnik::Redraw(values, parser.value(spacingOption).toStdString(),
            parser.value(lengthOption).toStdString(), parser.isSet(archimedeanOption), size.width(), size.height(),
            marking ? &*marking : nullptr);
    } catch (const std::invalid_argument& error) {
        return Fail(error.what(), ExitBadInput);
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory", ExitFailed);
    }

    // Wraps the pixels without copying; the bitmap outlives the image.
    const QImage image(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
        picture.Width() * static_cast<qsizetype>(sizeof(varnik::TColor)), QImage::Format_RGB32);
    // QSaveFile writes beside the target and renames on commit, so a failure
    // leaves an existing file as it was.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly)) {
        return Fail("cannot write " + output.toStdString() + ": " + file.errorString().toStdString(), ExitFailed);
    }
    if (!image.save(&file, "PNG") || !file.commit()) {
        return Fail("cannot write " + output.toStdString() + ": " + file.errorString().toStdString(), ExitFailed);
    }
    return 0;
}
