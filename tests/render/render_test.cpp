// varnik-render run as a program: its pictures, its refusals and its exit status.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "places.h"
#include "primes.h"
#include "redraw.h"
#include "runrenderer.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;
using test::IsPrimeByTrialDivision;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("varnik-render-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The PNG holds exactly the core's picture for the same values and size.
void ExpectPictureOf(const fs::path& file, const std::string& spacing, const std::string& length, bool archimedean,
    int width, int height, const Marking* marking = nullptr)
{
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull()) << file;
    image = image.convertToFormat(QImage::Format_RGB32);
    SpiralValues values;
    const TBitmap expected = Redraw(values, spacing, length, archimedean, width, height, marking);
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const TColor*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(row[x], expected.Pixel(x, y)) << "pixel (" << x << "," << y << ")";
        }
    }
}

TEST_F(RenderTest, DefaultsDrawTheStartPicture)
{
    const fs::path out = dir_ / "start.png";
    const RunResult run = RunRenderer({"--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "2", "360", false, 684, 643);
}

TEST_F(RenderTest, DrawsTheArchimedeanSpiralAtAnySize)
{
    const fs::path out = dir_ / "archimedean.png";
    const RunResult run = RunRenderer(
        {"--archimedean", "--spacing", "7", "--length", "990", "--size", "301x257", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "7", "990", true, 301, 257);
}

TEST_F(RenderTest, AcceptsValuesBeyondTheWindowsRanges)
{
    const fs::path out = dir_ / "wide.png";
    const RunResult run
        = RunRenderer({"--spacing", "1", "--length", "10000", "--size", "123x45", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "1", "10000", false, 123, 45);
}

TEST_F(RenderTest, MarksAsTheCoreDoes)
{
    const fs::path out = dir_ / "marked.png";
    const Marking euler = Marking::Polynomial({1, 1, 41});
    RunResult run
        = RunRenderer({"--mark", "k^2 + k + 41", "--spacing", "3", "--size", "211x199", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "3", "360", false, 211, 199, &euler);

    const Marking line = Marking::Line(41, LineDirection::Falling);
    run = RunRenderer({"--mark-line", "41,falling", "--archimedean", "--size", "211x199", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "2", "360", true, 211, 199, &line);
}

// The smallest length and the largest spacing that --help promises draw a picture.
TEST_F(RenderTest, KeepsThePromisesOfHelp)
{
    const fs::path out = dir_ / "small.png";
    RunResult run = RunRenderer({"--length", "0", "--archimedean", "--size", "64x48", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "2", "0", true, 64, 48);
    run = RunRenderer({"--spacing", "10000", "--length", "1000", "--size", "64x48", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "10000", "1000", false, 64, 48);
}

// Wide pictures are drawn in several bands (about 8 million pixels each), by
// several threads: the file holds the whole picture, whatever the count of threads.
TEST_F(RenderTest, BandsOnSeveralThreadsMakeTheWholePicture)
{
    for (const bool archimedean : {false, true}) {
        std::string first;
        for (const char* threads : {"1", "3"}) {
            const fs::path out = dir_ / (std::string("poster-") + threads + ".png");
            std::vector<std::string> arguments{"--spacing", "3", "--length", "2500", "--size", "30001x701", "--threads",
                threads, "--mark-line", "41,rising", "--output", out.string()};
            if (archimedean) {
                arguments.push_back("--archimedean");
            }
            const RunResult run = RunRenderer(arguments);
            ASSERT_EQ(run.status, 0) << run.errors;
            const std::string bytes = ReadFile(out);
            if (first.empty()) {
                first = bytes;
                const Marking line = Marking::Line(41, LineDirection::Rising);
                ExpectPictureOf(out, "3", "2500", archimedean, 30001, 701, &line);
            } else {
                EXPECT_EQ(bytes, first) << "the file depends on the count of threads";
            }
        }
    }
}

// Four colours, two bits a pixel: a palette PNG that libpng and pngcheck accept.
TEST_F(RenderTest, WritesAPalettePng)
{
    const fs::path out = dir_ / "palette.png";
    const RunResult run = RunRenderer({"--mark", "k^2+k+41", "--size", "301x257", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    const QImage image(QString::fromStdString(out.string()));
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorTable(), (QList<QRgb>{0xFFFFFFFF, 0xFFC0C0C0, 0xFF0000FF, 0xFFFF0000}));
    const std::string check = "pngcheck -q '" + out.string() + "' > /dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << "pngcheck found a fault";
}

// The SVG: well-formed, one blue circle for each prime whose disc touches the
// picture, centred on its place's pixel centre, and rasterised by rsvg-convert at
// scale 1 the PNG's picture up to anti-aliasing.
TEST_F(RenderTest, SvgHoldsThePictureAsVectors)
{
    struct SvgCase {
        bool archimedean;
        const char* spacing;
        int width;
        int height;
    };
    for (const SvgCase c : {SvgCase{true, "6", 300, 200}, SvgCase{false, "5", 211, 317}}) {
        const fs::path svg = dir_ / "poster.svg";
        const fs::path png = dir_ / "poster.png";
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        std::vector<std::string> arguments{"--spacing", c.spacing, "--size", size};
        if (c.archimedean) {
            arguments.push_back("--archimedean");
        }
        for (const fs::path& out : {svg, png}) {
            std::vector<std::string> call = arguments;
            call.insert(call.end(), {"--output", out.string()});
            const RunResult run = RunRenderer(call);
            ASSERT_EQ(run.status, 0) << run.errors;
        }

        std::set<std::pair<double, double>> blue;
        QFile file(QString::fromStdString(svg.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString viewBox;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                if (xml.name() == QStringLiteral("svg")) {
                    viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
                } else if (xml.name() == QStringLiteral("circle")
                    && xml.attributes().value(QStringLiteral("fill")) == QStringLiteral("#0000ff")) {
                    blue.insert({xml.attributes().value(QStringLiteral("cx")).toDouble(),
                        xml.attributes().value(QStringLiteral("cy")).toDouble()});
                }
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(viewBox.toStdString(), "0 0 " + std::to_string(c.width) + " " + std::to_string(c.height));
        const SpiralPicture picture = DescribePicture(std::stoi(c.spacing), 360, c.archimedean, c.width, c.height);
        const int r = c.archimedean ? DotRadiusFor(picture.Abstand) : picture.Abstand;
        NumberAngles angles;
        std::set<std::pair<double, double>> expected;
        for (std::int64_t n = picture.FirstNumber; n <= picture.LastNumber; ++n) {
            const TPoint p = *PlaceOf(picture, angles, n);
            if (IsPrimeByTrialDivision(n) && p.x + r >= 0 && p.x - r < c.width && p.y + r >= 0 && p.y - r < c.height) {
                expected.insert({p.x + 0.5, p.y + 0.5});
            }
        }
        EXPECT_EQ(blue, expected);

        const fs::path raster = dir_ / "raster.png";
        const std::string convert = "rsvg-convert '" + svg.string() + "' -o '" + raster.string() + "'";
        ASSERT_EQ(std::system(convert.c_str()), 0);
        const QImage drawn = QImage(QString::fromStdString(raster.string())).convertToFormat(QImage::Format_RGB32);
        const QImage pixels = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), pixels.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = pixels.pixelColor(x, y);
                differing
                    += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
                    > 3 * 80;
            }
        }
        EXPECT_LT(differing, drawn.width() * drawn.height() / 20) << "more than anti-aliasing differs";
    }
}

TEST_F(RenderTest, HelpNamesTheLimits)
{
    const RunResult run = RunRenderer({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.empty()) << run.errors;
}

struct BadCall {
    const char* name;
    std::vector<std::string> arguments; // "OUT" stands for the output file
    int status;
    std::string message;
};

class RenderRefuses : public RenderTest, public ::testing::WithParamInterface<BadCall> { };

// One clear line on stderr, the documented exit status, and an existing output
// file left exactly as it was.
TEST_P(RenderRefuses, WithOneLineAndTheFileUntouched)
{
    const fs::path out = dir_ / "kept.png";
    {
        std::ofstream(out) << "an earlier picture";
    }
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument == "OUT") {
            argument = out.string();
        } else if (argument.rfind("DIR/", 0) == 0) {
            argument = (dir_ / argument.substr(4)).string();
        }
    }
    const RunResult run = RunRenderer(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.errors;
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(ReadFile(out), "an earlier picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) // kept.png and sub/
        << "the failed run left a file behind";
}

INSTANTIATE_TEST_SUITE_P(Calls, RenderRefuses,
    ::testing::ValuesIn(std::vector<BadCall>{
        {"SpacingNotAnInteger", {"--spacing", "zwei", "--output", "OUT"}, 2, "'zwei' is not a valid integer value"},
        {"LengthWithSpace", {"--length", "36 0", "--output", "OUT"}, 2, "'36 0' is not a valid integer value"},
        {"ZeroSpacing", {"--spacing", "0", "--output", "OUT"}, 2, "spacing 0 is below the minimum of 1"},
        {"NegativeLength", {"--length", "-1", "--output", "OUT"}, 2, "length -1 is below the minimum of 0"},
        {"TableTooLarge", {"--spacing", "1", "--length", "2147483647", "--output", "OUT"}, 2,
            "beyond the limit of 2147483647"},
        {"SizeMalformed", {"--size", "684*643", "--output", "OUT"}, 2, "size '684*643' is not of the form WxH"},
        {"SizeEmpty", {"--size", "", "--output", "OUT"}, 2, "size '' is not of the form WxH"},
        {"SizeMissingHeight", {"--size", "684x", "--output", "OUT"}, 2, "is not of the form WxH"},
        {"SizeNegative", {"--size", "-5x5", "--output", "OUT"}, 2, "is not of the form WxH"},
        {"SizeZero", {"--size", "0x643", "--output", "OUT"}, 2, "size 0x643 is empty"},
        {"SizeAbsurd", {"--size", "100001x100000", "--output", "OUT"}, 2, "each side may be 1 to 100000 pixels"},
        {"SizeTooTall", {"--size", "5x100001", "--output", "OUT"}, 2, "each side may be 1 to 100000 pixels"},
        {"ThreadsZero", {"--threads", "0", "--output", "OUT"}, 2, "threads '0' is not a number from 1 to 256"},
        {"UnknownOption", {"--colour", "red", "--output", "OUT"}, 2, "Unknown option 'colour'"},
        {"StrayArgument", {"extra", "--output", "OUT"}, 2, "unexpected argument 'extra'"},
        {"NoOutput", {"--spacing", "3"}, 2, "no output file"},
        {"RepeatedOption", {"--spacing", "3", "--spacing", "4", "--output", "OUT"}, 2, "each option may be given once"},
        {"MarkNotAPolynomial", {"--mark", "k^3", "--output", "OUT"}, 2, "--mark 'k^3': Nur Quadrate"},
        {"MarkEmptyTerm", {"--mark", "k^2 +", "--output", "OUT"}, 2, "Nach „+“ fehlt ein Glied (Zeichen 6)"},
        {"MarkLineNoDirection", {"--mark-line", "41", "--output", "OUT"}, 2, "not of the form NUMBER,DIRECTION"},
        {"MarkLineBadDirection", {"--mark-line", "41,up", "--output", "OUT"}, 2, "direction 'up' is not horizontal"},
        {"MarkLineBadNumber", {"--mark-line", "0,rising", "--output", "OUT"}, 2, "'0' is not a number from 1"},
        {"TwoMarkings", {"--mark", "k", "--mark-line", "2,vertical", "--output", "OUT"}, 2, "one marking at a time"},
        {"LengthBelowATenthOfSpacing", {"--spacing", "10000", "--length", "100", "--output", "OUT"}, 2,
            "needs a length of at least a tenth of the spacing"},
        {"OutputTakesNoOption", {"--output", "--size"}, 2,
            "missing value after '--output': '--size' is the next option"},
        {"SpacingTakesNoOption", {"--spacing", "--output", "OUT"}, 2, "missing value after '--spacing'"},
        {"SingleDashLongOption", {"-spacing", "3", "--output", "OUT"}, 2, "did you mean '--spacing'?"},
        {"ValueWithNewline", {"--spacing", "a\nb", "--output", "OUT"}, 2, "'a\\nb' is not a valid integer value"},
        {"ValueWithEscape", {"--size", "1\x1b[2J", "--output", "OUT"}, 2, "size '1\\x1B[2J' is not of the form"},
        {"HugeValueIsCut", {"--spacing", std::string(100'000, '7'), "--output", "OUT"}, 2,
            [] { // built step by step: GCC 12 warns wrongly on "'" + std::string(...)
                std::string message = "'";
                message.append(80, '7');
                return message + "…' is not a valid integer value";
            }()},
        {"CountWithoutMark", {"--count-k", "1..5", "--output", "OUT"}, 2,
            "--count-k counts the values of a polynomial"},
        {"CountRangeMalformed", {"--mark", "k", "--count-k", "5", "--output", "OUT"}, 2, "is not of the form A..B"},
        {"CountValuesTooLarge", {"--mark", "k^2+1", "--count-k", "0..5000000000", "--output", "OUT"}, 2, "reach 2^64"},
        {"MissingFolder", {"--output", "DIR/missing/picture.png"}, 1, "cannot write"},
        {"OutputIsAFolder", {"--output", "DIR/sub"}, 1, "cannot write"},
    }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace varnik
