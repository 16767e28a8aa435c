// The renderer's command line: what to draw and where to write it.
#include "options.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <thread>

#include "markingoptions.h"
#include "messages.h"

namespace varnik {

namespace {

const char* const Limits = R"(
Limits:
  spacing   1 or more (the window offers 2 to 20)
  length    0 or more (the window offers 100 to 2500); the square spiral needs
            a length of at least a tenth of the spacing. The prime table covers
            the numbers up to (length/spacing + 2) * (length/spacing + 3), at
            most 2147483647; it is kept as one bit per odd number, and only as
            far as the picture can show. The picture may reach at most
            1073741824 pixels from its centre.
  size      WxH, 1 to 100000 pixels a side; drawn in bands, so memory stays
            below 1 GB for any size
  threads   1 to 256 (default: every core); the picture is the same for any count
  count-k   A..B, 0 <= A <= B, at most 10000000000 terms, every value below 2^64;
            values below 2 count in neither primes nor values
Output: a PNG file, an SVG file (a name ending in .svg: the path as polylines,
each disc as a circle), or - for a PNG on standard output (not a terminal). An existing regular
file is replaced only when the whole picture is written; a device, a pipe or
another special file is written into, never replaced.
Exit status: 0 written, 2 bad input, 1 the picture could not be drawn or the
file not written. On failure an existing output file is left as it was.
)";

// The options, built once; QCommandLineParser keeps copies.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Displays the version.")};
    QCommandLineOption spacing{QStringLiteral("spacing"),
        QStringLiteral("Distance between neighbouring numbers (default 2)."), QStringLiteral("N"), QStringLiteral("2")};
    QCommandLineOption length{QStringLiteral("length"), QStringLiteral("Length of the spiral (default 360)."),
        QStringLiteral("N"), QStringLiteral("360")};
    QCommandLineOption archimedean{
        QStringLiteral("archimedean"), QStringLiteral("Draw the Archimedean spiral instead of the square one.")};
    QCommandLineOption size{QStringLiteral("size"), QStringLiteral("Picture size in pixels (default 684x643)."),
        QStringLiteral("WxH"), QStringLiteral("684x643")};
    QCommandLineOption mark{QStringLiteral("mark"),
        QStringLiteral("Mark the values of a quadratic polynomial for k = 0, 1, 2, ... in red, e.g. \"k^2+k+41\"."),
        QStringLiteral("POLYNOMIAL")};
    QCommandLineOption markLine{QStringLiteral("mark-line"),
        QStringLiteral("Mark in red the numbers on the square grid's line through NUMBER; DIRECTION is horizontal, "
                       "vertical, rising or falling, e.g. 41,rising."),
        QStringLiteral("NUMBER,DIRECTION")};
    QCommandLineOption threads{QStringLiteral("threads"),
        QStringLiteral("Threads that draw and compress (default: one per core)."), QStringLiteral("N")};
    QCommandLineOption quiet{QStringLiteral("quiet"), QStringLiteral("No progress line, even on a terminal.")};
    QCommandLineOption output{QStringLiteral("output"),
        QStringLiteral("The file to write: PNG, or SVG when its name ends in .svg; - for a PNG on standard output."),
        QStringLiteral("FILE.png")};
    QCommandLineOption countK{QStringLiteral("count-k"),
        QStringLiteral("Draw nothing; print how many of the --mark polynomial's values for k = A..B are prime, the "
                       "number the Hardy-Littlewood conjecture expects and its constant."),
        QStringLiteral("A..B")};

    void AddTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(
            QStringLiteral("Draws the prime spiral of Varnik-Spirale into a PNG or SVG file, of any size up to 100000 "
                           "pixels a side."));
        parser.addOptions(
            {help, version, spacing, length, archimedean, size, mark, markLine, threads, quiet, output, countK});
    }
    QList<const QCommandLineOption*> WithValues() const
    {
        return {&spacing, &length, &size, &mark, &markLine, &threads, &output, &countK};
    }
    QList<const QCommandLineOption*> All() const
    {
        return {&help, &version, &spacing, &length, &archimedean, &size, &mark, &markLine, &threads, &quiet, &output,
            &countK};
    }
};

// An argument that names one of the options, with one or two dashes.
const QCommandLineOption* OptionNamed(const Options& options, const QString& argument)
{
    static const QRegularExpression pattern(QStringLiteral("^--?([A-Za-z][A-Za-z-]*)(=.*)?$"));
    const QRegularExpressionMatch match = pattern.match(argument);
    if (!match.hasMatch()) {
        return nullptr;
    }
    for (const QCommandLineOption* option : options.All()) {
        if (option->names().contains(match.captured(1))) {
            return option;
        }
    }
    return nullptr;
}

std::string Shown(const QString& value) { return ShownValue(value.toStdString()); }

// "WxH", both sides decimal integers of at least 1.
void ParseSize(const QString& text, RenderOptions& options)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,9})x([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        throw BadInput("size '" + Shown(text) + "' is not of the form WxH, e.g. 684x643");
    }
    options.width = match.captured(1).toInt();
    options.height = match.captured(2).toInt();
    if (options.width < 1 || options.height < 1) {
        throw BadInput("size " + Shown(text) + " is empty: a PNG needs at least 1x1 pixels");
    }
    if (options.width > MaxPictureSide || options.height > MaxPictureSide) {
        throw BadInput("size " + Shown(text) + " is too large: each side may be 1 to 100000 pixels");
    }
}

} // namespace

QString HelpText()
{
    QCommandLineParser parser;
    Options().AddTo(parser);
    return parser.helpText() + QString::fromUtf8(Limits);
}

RenderOptions ParseRenderOptions(const QStringList& arguments)
{
    const Options options;
    // A long option written with one dash would be read as a row of short ones.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QStringLiteral("--"))
            && argument.size() > 2) {
            if (const QCommandLineOption* option = OptionNamed(options, argument)) {
                throw BadInput("unknown option '" + Shown(argument) + "': did you mean '--"
                    + option->names().constLast().toStdString() + "'?");
            }
        }
    }
    QCommandLineParser parser;
    options.AddTo(parser);
    if (!parser.parse(arguments)) {
        throw BadInput(parser.errorText().toStdString());
    }
    RenderOptions result;
    result.help = parser.isSet(options.help);
    result.version = parser.isSet(options.version);
    if (result.help || result.version) {
        return result;
    }
    for (const QCommandLineOption* option : options.WithValues()) {
        const QStringList values = parser.values(*option);
        if (values.size() > 1) {
            throw BadInput("each option may be given once");
        }
        if (!values.isEmpty() && OptionNamed(options, values.constFirst()) != nullptr) {
            throw BadInput("missing value after '--" + option->names().constFirst().toStdString() + "': '"
                + Shown(values.constFirst()) + "' is the next option");
        }
    }
    if (!parser.positionalArguments().isEmpty()) {
        throw BadInput("unexpected argument '" + Shown(parser.positionalArguments().constFirst()) + "'");
    }
    result.output = parser.value(options.output).toStdString();
    result.countK = parser.value(options.countK).toStdString();
    if (result.output.empty() && result.countK.empty()) {
        throw BadInput("no output file: name one with --output FILE.png, or --output - for standard output");
    }
    result.svg = parser.value(options.output).endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    result.spacing = parser.value(options.spacing).toStdString();
    result.length = parser.value(options.length).toStdString();
    result.archimedean = parser.isSet(options.archimedean);
    ParseSize(parser.value(options.size), result);
    result.quiet = parser.isSet(options.quiet);
    result.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    if (parser.isSet(options.threads)) {
        bool number = false;
        result.threads = parser.value(options.threads).toInt(&number);
        if (!number || result.threads < 1 || result.threads > 256) {
            throw BadInput("threads '" + Shown(parser.value(options.threads)) + "' is not a number from 1 to 256");
        }
    }
    try {
        result.marking = ParseMarkingOptions(
            parser.value(options.mark).toStdString(), parser.value(options.markLine).toStdString());
    } catch (const std::invalid_argument& error) {
        throw BadInput(error.what());
    }
    if (!result.countK.empty() && (!result.marking || result.marking->kind != Marking::Kind::Polynomial)) {
        throw BadInput("--count-k counts the values of a polynomial: give it with --mark POLYNOMIAL");
    }
    return result;
}

} // namespace varnik
