// varnik-render run as a program: its pictures, its refusals and its exit status.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "primes.h"
#include "archimedeanangles.h"
#include "fieldsview.h"
#include "runrenderer.h"
#include "squareview.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;
using test::IsPrimeByTrialDivision;

// Gives each test an empty folder of its own under the system's temporary directory and removes it
// afterwards. The tests run the renderer as a separate program, let it write into this folder, and
// compare the files they read back with what the core computes. The parameterised suites below
// derive from this class to get the same folder.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parameterised test's name holds a slash, as in KeepsEveryPixel/StartPictureFast. Left
        // in, it would make a nested path, so it becomes KeepsEveryPixel-StartPictureFast.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process number keeps test programs that run side by side apart, and the test's name
        // keeps the tests of one program apart. The case PictureTypeNotWritten expects the prefix
        // "varnik-render-test-" in a message, so the two must change together.
        dir_ = fs::temp_directory_path() / ("varnik-render-test-" + std::to_string(getpid()) + "-" + name);
        // A folder left by an earlier run with the same process number would spoil the tests that
        // count entries. Removing a path that does not exist is no error.
        fs::remove_all(dir_);
        // This creates dir_ as well, as the parent of sub. Later checks count on sub being there:
        // a refused run must leave two entries, kept.png and sub, and a failed run at a limit just
        // sub.
        fs::create_directories(dir_ / "sub");
    }
    // GoogleTest calls this after a fatal assertion in the test's body too, so a failed test also
    // leaves no folder.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// The PNG holds exactly the core's picture for the same values and size.
void ExpectPictureOf(const fs::path& file, const std::string& spacing, const std::string& length, bool archimedean,
    int width, int height, const Marking* marking = nullptr)
{
    QImage image(QString::fromStdString(file.string()));
    // A fatal assertion leaves only this helper, not the test that called it. A caller with
    // further steps goes on to them.
    ASSERT_FALSE(image.isNull()) << file;
    // The renderer writes palette PNGs, whose pixels are indices into a colour table. Converted to
    // RGB32, each pixel is one 32-bit colour, which the cast of the scan line below depends on.
    image = image.convertToFormat(QImage::Format_RGB32);
    const TBitmap expected = test::FieldsPicture(spacing, length, archimedean, width, height, marking);
    // Both sides are checked before the loops, because these run over the expected width and
    // height and would read past the end of a smaller image.
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const TColor*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Stops at the first wrong pixel. The start picture alone has 684 * 643 = 439812
            // pixels, and a picture shifted by one would otherwise report a great many of them.
            ASSERT_EQ(row[x], expected.Pixel(x, y)) << "pixel (" << x << "," << y << ")";
        }
    }
}

TEST_F(RenderTest, DefaultsDrawTheStartPicture)
{
    const fs::path out = dir_ / "start.png";
    const RunResult run = RunRenderer({"--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The call names no option but --output, so these values spell out the program's defaults:
    // spacing 2, length 360, the square spiral, 684 by 643 pixels. A changed default must be
    // changed here, in the case StartPicture, and in each test that leaves an option out.
    ExpectPictureOf(out, "2", "360", false, 684, 643);
}

TEST_F(RenderTest, DrawsTheArchimedeanSpiralAtAnySize)
{
    const fs::path out = dir_ / "archimedean.png";
    const RunResult run = RunRenderer(
        {"--archimedean", "--spacing", "7", "--length", "990", "--size", "301x257", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The sides are odd and unequal, so width and height taken in the wrong order fail at the size
    // check.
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
    // The coefficients go from the square down: {1, 1, 41} is k^2 + k + 41. The option below
    // writes the polynomial with spaces, the compression cases without them, so both spellings are
    // covered.
    const Marking euler = Marking::Polynomial({1, 1, 41});
    RunResult run
        = RunRenderer({"--mark", "k^2 + k + 41", "--spacing", "3", "--size", "211x199", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "3", "360", false, 211, 199, &euler);

    const Marking line = Marking::Line(41, LineDirection::Falling);
    // This run writes to the same file as the one before, so it must also replace an existing
    // picture. Spacing and length are left out here, hence the defaults 2 and 360 in the
    // comparison.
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
    // A length of 1000 is exactly a tenth of the spacing 10000 and must be accepted. The refusal
    // LengthBelowATenthOfSpacing covers the other side of this limit with a length of 100.
    run = RunRenderer({"--spacing", "10000", "--length", "1000", "--size", "64x48", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictureOf(out, "10000", "1000", false, 64, 48);
}

// Wide pictures are drawn in several bands (2 to 8 million pixels each), by
// several threads: the file holds the whole picture, whatever the count of threads.
TEST_F(RenderTest, BandsOnSeveralThreadsMakeTheWholePicture)
{
    for (const bool archimedean : {false, true}) {
        // Declared inside the outer loop, so each kind of spiral gets a reference file of its own.
        std::string first;
        for (const char* threads : {"1", "3"}) {
            const fs::path out = dir_ / (std::string("poster-") + threads + ".png");
            // 30001 * 701 is 21030701 pixels. With at most 8 million pixels in a band, that makes
            // at least three bands, enough to keep three threads busy.
            std::vector<std::string> arguments{"--spacing", "3", "--length", "2500", "--size", "30001x701", "--threads",
                threads, "--mark-line", "41,rising", "--output", out.string()};
            if (archimedean) {
                arguments.push_back("--archimedean");
            }
            const RunResult run = RunRenderer(arguments);
            ASSERT_EQ(run.status, 0) << run.errors;
            const std::string bytes = ReadFile(out);
            // The first run, on one thread, is compared with the core's picture pixel by pixel.
            // The run on three threads then has only to give the same bytes, which spares a second
            // pass over 21 million pixels.
            if (first.empty()) {
                first = bytes;
                const Marking line = Marking::Line(41, LineDirection::Rising);
                ExpectPictureOf(out, "3", "2500", archimedean, 30001, 701, &line);
            } else {
                // Equal bytes ask for more than equal pixels: the compressed stream and the way it
                // is divided must not depend on the threads either.
                EXPECT_EQ(bytes, first) << "the file depends on the count of threads";
            }
        }
    }
}

// A picture described twice: by the renderer's arguments and by the values from which the core
// draws the expected one. The two must be kept in step, and an option missing from the arguments
// must appear here with its default, such as spacing "2" and length "360". An empty marking means
// an unmarked picture.
struct PosterCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string spacing;
    std::string length;
    bool archimedean;
    int width;
    int height;
    std::optional<Marking> marking;
};

// Takes the folder from the fixture and the parameter from GoogleTest's interface. The parameter
// is a pair from Combine: the picture and the name of the compression.
class RenderCompression : public RenderTest,
                          public ::testing::WithParamInterface<std::tuple<PosterCase, const char*>> { };

// Each picture of the tests above, decoded: the same pixels under either compression.
TEST_P(RenderCompression, KeepsEveryPixel)
{
    const auto& [c, compression] = GetParam();
    const fs::path out = dir_ / "poster.png";
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--compression", compression, "--output", out.string()});
    const RunResult run = RunRenderer(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    // The pointer refers to the marking inside the test's parameter, which outlives the call.
    // Without a marking the helper gets null and expects an unmarked picture.
    ExpectPictureOf(out, c.spacing, c.length, c.archimedean, c.width, c.height, c.marking ? &*c.marking : nullptr);
    // The path stands in single quotes for the shell. Only standard output is thrown away, so
    // complaints on stderr still reach the test's log.
    const std::string check = "pngcheck -q '" + out.string() + "' > /dev/null";
    // The status is zero only if the shell found pngcheck and the check passed. On a machine
    // without the program this fails, because the shell then returns 127.
    EXPECT_EQ(std::system(check.c_str()), 0) << "pngcheck found a fault";
}

// Combine pairs each of the nine pictures with both compressions, which makes 18 tests. The
// arguments repeat those of the tests above, so a picture changed there should be changed here as
// well.
INSTANTIATE_TEST_SUITE_P(Posters, RenderCompression,
    ::testing::Combine(
        ::testing::ValuesIn(std::vector<PosterCase>{
            {"StartPicture", {}, "2", "360", false, 684, 643, std::nullopt},
            {"Archimedean", {"--archimedean", "--spacing", "7", "--length", "990", "--size", "301x257"}, "7", "990",
                true, 301, 257, std::nullopt},
            {"BeyondTheWindow", {"--spacing", "1", "--length", "10000", "--size", "123x45"}, "1", "10000", false, 123,
                45, std::nullopt},
            {"Polynomial", {"--mark", "k^2+k+41", "--spacing", "3", "--size", "211x199"}, "3", "360", false, 211, 199,
                Marking::Polynomial({1, 1, 41})},
            {"LineOnArchimedean", {"--mark-line", "41,falling", "--archimedean", "--size", "211x199"}, "2", "360", true,
                211, 199, Marking::Line(41, LineDirection::Falling)},
            {"LengthZero", {"--length", "0", "--archimedean", "--size", "64x48"}, "2", "0", true, 64, 48, std::nullopt},
            {"LargestSpacing", {"--spacing", "10000", "--length", "1000", "--size", "64x48"}, "10000", "1000", false,
                64, 48, std::nullopt},
            {"SquareBands",
                {"--spacing", "3", "--length", "2500", "--size", "30001x701", "--threads", "3", "--mark-line",
                    "41,rising"},
                "3", "2500", false, 30001, 701, Marking::Line(41, LineDirection::Rising)},
            {"ArchimedeanBands",
                {"--spacing", "3", "--length", "2500", "--size", "30001x701", "--threads", "3", "--mark-line",
                    "41,rising", "--archimedean"},
                "3", "2500", true, 30001, 701, Marking::Line(41, LineDirection::Rising)},
        }),
        ::testing::Values("fast", "small")),
    [](const auto& info) {
        // Names such as StartPictureFast and StartPictureSmall. Whatever is not "fast" is called
        // Small, so a third compression needs a name of its own here, or two tests would share
        // one.
        return std::string(std::get<0>(info.param).name)
            + (std::string(std::get<1>(info.param)) == "fast" ? "Fast" : "Small");
    });

// Four colours, two bits a pixel: a palette PNG that libpng and pngcheck accept.
TEST_F(RenderTest, WritesAPalettePng)
{
    const fs::path out = dir_ / "palette.png";
    const RunResult run = RunRenderer({"--mark", "k^2+k+41", "--size", "301x257", "--output", out.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Not converted to RGB32 as in the picture comparisons, since the format and the colour table
    // of the file itself are what is tested.
    const QImage image(QString::fromStdString(out.string()));
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    // Opaque white, light grey, blue and red. The order counts, because a pixel holds the index of
    // its colour and not the colour.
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
    // One case for each kind of spiral, since they take their disc radius in different ways.
    // Neither gives a length, so the view built further down uses the default of 360.
    for (const SvgCase c : {SvgCase{true, "6", 300, 200}, SvgCase{false, "5", 211, 317}}) {
        const fs::path svg = dir_ / "poster.svg";
        const fs::path png = dir_ / "poster.png";
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        std::vector<std::string> arguments{"--spacing", c.spacing, "--size", size};
        if (c.archimedean) {
            arguments.push_back("--archimedean");
        }
        // The same arguments serve both files, so the SVG and the PNG show one picture. The file
        // name's ending alone chooses the format.
        for (const fs::path& out : {svg, png}) {
            std::vector<std::string> call = arguments;
            call.insert(call.end(), {"--output", out.string()});
            const RunResult run = RunRenderer(call);
            ASSERT_EQ(run.status, 0) << run.errors;
        }

        // A set of centres, so the order in which the file lists its circles does not matter.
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
        // The reader's loop ends at an error just as at the end of the document. Without this
        // check, a file cut off in the middle would look like one with fewer circles.
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // The viewBox has the size of the picture, so one unit in the SVG is one pixel and the
        // circles' centres can be compared with pixel places.
        EXPECT_EQ(viewBox.toStdString(), "0 0 " + std::to_string(c.width) + " " + std::to_string(c.height));
        const View view = test::FieldsView(c.spacing, "360", c.archimedean, c.width, c.height);
        const Scene picture(view);
        NumberAngles none;
        const std::unique_ptr<PlanePath> path = PathOf(view, none);
        // On the square spiral the radius equals the spacing. Grid points lie twice the spacing
        // apart, so neighbouring discs just touch. The Archimedean spiral has its own rule for the
        // radius.
        const int r = c.archimedean ? DotRadiusFor(view.Abstand) : view.Abstand;
        std::set<std::pair<double, double>> expected;
        for (std::int64_t n = path->FirstNumber(); n <= path->LastNumber(); ++n) {
            // Dereferenced without a test, because n runs only from the path's first number to its
            // last.
            const Place p = *picture.PlaceOf(static_cast<std::uint64_t>(n));
            // Compares the square around the disc with the picture. For width 211 and radius 5, a
            // centre at x = 215 still counts, since 215 - 5 = 210 is the last column, while one at
            // 216 does not.
            if (IsPrimeByTrialDivision(n) && p.x + r >= 0 && p.x - r < c.width && p.y + r >= 0 && p.y - r < c.height) {
                // Half a pixel leads from a pixel's corner to its centre: pixel 10 reaches from 10
                // to 11, its centre is 10.5. Halves are exact in a double, so the sets can be
                // compared without a tolerance.
                expected.insert({p.x + 0.5, p.y + 0.5});
            }
        }
        EXPECT_EQ(blue, expected);

        const fs::path raster = dir_ / "raster.png";
        const std::string convert = "rsvg-convert '" + svg.string() + "' -o '" + raster.string() + "'";
        // Fatal, because the next lines read the file that rsvg-convert writes. The program must
        // be installed where the tests run.
        ASSERT_EQ(std::system(convert.c_str()), 0);
        const QImage drawn = QImage(QString::fromStdString(raster.string())).convertToFormat(QImage::Format_RGB32);
        const QImage pixels = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), pixels.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = pixels.pixelColor(x, y);
                // Adds 1 when the three channel differences together exceed 240. Blue against
                // white gives 255 + 255 + 0 = 510 and counts. The path's grey C0C0C0 against white
                // gives 3 * 63 = 189 and does not, nor do faint shades at the edge of a disc.
                differing
                    += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
                    > 3 * 80;
            }
        }
        // Up to a twentieth of the pixels may differ, for the edges of the discs: 3000 of the
        // 60000 pixels in the 300 by 200 picture.
        EXPECT_LT(differing, drawn.width() * drawn.height() / 20) << "more than anti-aliasing differs";
    }
}

// The PNG holds exactly the core's view for the same values and size.
void ExpectViewOf(const fs::path& file, const SquareView& view, const Marking* marking = nullptr)
{
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull()) << file;
    image = image.convertToFormat(QImage::Format_RGB32);
    // The view carries the size as well as spacing, start and centre. The checks below therefore
    // also hold the file against the width and height with which the caller built the view.
    const TBitmap expected = DrawSquareView(view, marking);
    ASSERT_EQ(image.width(), view.Width);
    ASSERT_EQ(image.height(), view.Height);
    for (int y = 0; y < view.Height; ++y) {
        const auto* row = reinterpret_cast<const TColor*>(image.constScanLine(y));
        for (int x = 0; x < view.Width; ++x) {
            ASSERT_EQ(row[x], expected.Pixel(x, y)) << "pixel (" << x << "," << y << ")";
        }
    }
}

TEST_F(RenderTest, DrawsAViewAnywhere)
{
    const fs::path out = dir_ / "view.png";
    // The view must say the same as the arguments. An option left out appears in it with its
    // default: spacing 2, start 1, and the start as the centre.
    struct ViewCall {
        std::vector<std::string> arguments;
        SquareView view;
        std::optional<Marking> marking;
    };
    // The largest centre that the renderer accepts; the refusal CenterBeyondTheLimit tests the
    // number after it. It is below 2^63, so the casts to a signed number further down keep its
    // value.
    const std::uint64_t far = 1'000'000'000'000'000'000ULL;
    const ViewCall calls[] = {
        {{"--start", "41", "--spacing", "6", "--size", "301x257", "--mark", "k^2+k+41"},
            ViewCentredOn(6, 41, 41, 301, 257), Marking::Polynomial({1, 1, 41})},
        {{"--center", "1000000000000000000", "--size", "211x199", "--threads", "2"}, ViewCentredOn(2, 1, far, 211, 199),
            std::nullopt},
        {{"--center", "1000000000000000000", "--start", "999999999999999000", "--spacing", "3", "--size", "150x2001",
             "--mark-line", "1000000000000000000,falling"},
            ViewCentredOn(3, far - 1000, far, 150, 2001),
            Marking::Line(static_cast<std::int64_t>(far), LineDirection::Falling)},
        // a line through a number beyond 10^18 that the view shows
        {{"--center", "1000000000000000000", "--spacing", "5", "--size", "160x120", "--mark-line",
             "1000000000000000011,rising"},
            ViewCentredOn(5, 1, far, 160, 120),
            Marking::Line(static_cast<std::int64_t>(far + 11), LineDirection::Rising)},
    };
    for (const ViewCall& call : calls) {
        std::vector<std::string> arguments = call.arguments;
        arguments.insert(arguments.end(), {"--output", out.string()});
        const RunResult run = RunRenderer(arguments);
        ASSERT_EQ(run.status, 0) << run.errors;
        ExpectViewOf(out, call.view, call.marking ? &*call.marking : nullptr);
    }
}

TEST_F(RenderTest, SvgOfAViewHoldsItsPrimesAsCircles)
{
    const fs::path svg = dir_ / "view.svg";
    const RunResult run = RunRenderer({"--center", "1000000000000", "--spacing", "4", "--size", "120x90", "--output",
        svg.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::set<std::pair<double, double>> blue;
    QFile file(QString::fromStdString(svg.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("circle")
            && xml.attributes().value(QStringLiteral("fill")) == QStringLiteral("#0000ff")) {
            blue.insert({xml.attributes().value(QStringLiteral("cx")).toDouble(),
                xml.attributes().value(QStringLiteral("cy")).toDouble()});
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Every grid point whose disc touches the picture and whose number is prime by
    // trial division.
    const SquareView view = ViewCentredOn(4, 1, 1'000'000'000'000ULL, 120, 90);
    // The expected circles are found by grid point and not by number. Near 10^12 one turn of the
    // spiral holds about 4 million numbers, so the few that are visible lie far apart in the
    // count.
    const GridPoint centre = ViewGridPoint(view, 1'000'000'000'000ULL);
    std::set<std::pair<double, double>> expected;
    // Grid points are 2 * 4 = 8 pixels apart, so the picture spans 120 / 8 = 15 columns and fewer
    // rows. Twenty steps to each side of the centre reach well past its edges.
    for (std::int64_t dx = -20; dx <= 20; ++dx) {
        for (std::int64_t dy = -20; dy <= 20; ++dy) {
            const GridPoint g{centre.x + dx, centre.y + dy};
            const TPoint p = *ViewPlace(view, g);
            // The 4 is the spacing given above, which is also the discs' radius. The place is
            // tested before the number, because trial division near 10^12 may take a million steps
            // and the loops visit 41 * 41 = 1681 points.
            if (p.x + 4 >= 0 && p.x - 4 < 120 && p.y + 4 >= 0 && p.y - 4 < 90
                && IsPrimeByTrialDivision(static_cast<std::int64_t>(ViewNumberAt(view, g)))) {
                expected.insert({p.x + 0.5, p.y + 0.5});
            }
        }
    }
    EXPECT_EQ(blue, expected);
}

// The path of a view's SVG, near the spiral's centre and far out: every step
// between consecutive numbers that crosses the picture is drawn, nothing else
// is, and each run of the path is one polyline through its corners, so a far
// view's file grows with its rings, not with its grid points.
TEST_F(RenderTest, SvgOfAViewDrawsEachRunOfThePathAsOnePolyline)
{
    struct ViewCase {
        std::vector<std::string> arguments;
        SquareView view;
    };
    // The first view lies far out, where the path is long parallel runs. The second lies near the
    // start, where the spiral turns every few steps and the polylines have many corners.
    const ViewCase cases[] = {
        {{"--center", "1000000000000", "--spacing", "3", "--size", "151x110"},
            ViewCentredOn(3, 1, 1'000'000'000'000ULL, 151, 110)},
        {{"--start", "41", "--center", "50", "--spacing", "7", "--size", "160x121"},
            ViewCentredOn(7, 41, 50, 160, 121)},
    };
    for (const ViewCase& c : cases) {
        const SquareView& view = c.view;
        const fs::path svg = dir_ / "view.svg";
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", svg.string()});
        const RunResult run = RunRenderer(arguments);
        ASSERT_EQ(run.status, 0) << run.errors;

        std::vector<std::vector<std::pair<double, double>>> polylines;
        QFile file(QString::fromStdString(svg.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("polyline")) {
                std::vector<std::pair<double, double>> points;
                // Expects the points as "x,y" with a single space between them. A second space
                // would give an empty entry without a y, and the next lines would fail on it.
                for (const QString& point : xml.attributes().value(QStringLiteral("points")).toString().split(u' ')) {
                    const QStringList xy = point.split(u',');
                    points.emplace_back(xy[0].toDouble(), xy[1].toDouble());
                }
                polylines.push_back(points);
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

        // A step as its two pixel centres, the smaller first; kept when it crosses the picture.
        using Step = std::pair<std::pair<double, double>, std::pair<double, double>>;
        // The step's bounding box against the picture. As a step is horizontal or vertical, the
        // box is the step itself, so one that enters from x = -3 to x = 3 counts.
        const auto crosses = [&](const Step& s) {
            return std::max(s.first.first, s.second.first) >= 0 && std::min(s.first.first, s.second.first) < view.Width
                && std::max(s.first.second, s.second.second) >= 0
                && std::min(s.first.second, s.second.second) < view.Height;
        };
        // The distance of neighbouring grid points in pixels: 6 for spacing 3, 14 for spacing 7.
        const double step = 2.0 * view.Abstand;
        // The polylines are cut back into single steps, so the comparison does not depend on where
        // a polyline begins or in which direction it runs.
        std::set<Step> drawn;
        for (const auto& points : polylines) {
            ASSERT_GE(points.size(), 2U);
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const auto [x0, y0] = points[i];
                const auto [x1, y1] = points[i + 1];
                ASSERT_TRUE(x0 == x1 || y0 == y1) << "a leg that is neither horizontal nor vertical";
                if (i + 2 < points.size()) {
                    // True when this leg and the next are both vertical or both horizontal. For
                    // (0,0), (6,0), (12,0) both comparisons give false, so the middle point is
                    // reported as needless. For (0,0), (6,0), (6,6) they differ, and the point is
                    // a true corner.
                    const bool straight = (x0 == x1) == (points[i + 1].first == points[i + 2].first);
                    EXPECT_FALSE(straight) << "a point inside a straight leg";
                }
                // One of the two differences is zero, so the sum is the leg's length: 18 pixels at
                // a step of 6 make 3 steps. A leg that is no whole number of steps gives end
                // points off the grid, which then miss the expected set.
                const int n = static_cast<int>(std::lround((std::abs(x1 - x0) + std::abs(y1 - y0)) / step));
                const double dx = (x1 - x0) / n;
                const double dy = (y1 - y0) / n;
                for (int k = 0; k < n; ++k) {
                    Step s{{x0 + k * dx, y0 + k * dy}, {x0 + (k + 1) * dx, y0 + (k + 1) * dy}};
                    // The smaller end goes first, as in the expected set, so a step drawn from
                    // right to left equals the same step drawn from left to right.
                    if (s.second < s.first) {
                        std::swap(s.first, s.second);
                    }
                    // A leg may run on past the edge of the picture. Its outer steps are dropped
                    // here, and the expected set is filtered by the same test.
                    if (crosses(s)) {
                        drawn.insert(s);
                    }
                }
            }
        }
        for (const auto& a : polylines) {
            for (const auto& b : polylines) {
                // Where one polyline ends at the point at which another begins, the two belong to
                // one run and should have been written as one. The address test keeps a polyline
                // from being compared with itself.
                EXPECT_FALSE(&a != &b && a.back() == b.front()) << "two polylines of one run";
            }
        }
        // Every pair of grid neighbours whose numbers follow each other, by the
        // numbers at the grid points.
        const GridPoint centre = ViewGridPoint(view, view.Start == 1 ? 1'000'000'000'000ULL : 50);
        std::set<Step> expected;
        // More than a whole picture to each side of the centre, where half would do: 151 / 6 + 2
        // is cut to 27 columns, while about 13 reach the edge.
        const std::int64_t reachX = view.Width / step + 2;
        const std::int64_t reachY = view.Height / step + 2;
        for (std::int64_t dx = -reachX; dx <= reachX; ++dx) {
            for (std::int64_t dy = -reachY; dy <= reachY; ++dy) {
                const GridPoint g{centre.x + dx, centre.y + dy};
                // Looking only at the neighbours with the greater x and the greater y meets each
                // pair of grid points once.
                for (const GridPoint h : {GridPoint{g.x + 1, g.y}, GridPoint{g.x, g.y + 1}}) {
                    const std::uint64_t m = ViewNumberAt(view, g);
                    const std::uint64_t n = ViewNumberAt(view, h);
                    // Either end may hold the smaller number, depending on which way the spiral
                    // runs there. Adding 1 instead of subtracting avoids a wrap below zero in
                    // these unsigned numbers.
                    if (m + 1 == n || n + 1 == m) {
                        const TPoint p = *ViewPlace(view, g);
                        const TPoint q = *ViewPlace(view, h);
                        Step s{{p.x + 0.5, p.y + 0.5}, {q.x + 0.5, q.y + 0.5}};
                        if (s.second < s.first) {
                            std::swap(s.first, s.second);
                        }
                        if (crosses(s)) {
                            expected.insert(s);
                        }
                    }
                }
            }
        }
        // Guards the comparison below: if the search found nothing, a file without any polyline
        // would pass.
        EXPECT_FALSE(expected.empty());
        // Compares inside EXPECT_TRUE so that a failure prints two counts and the first option's
        // value instead of two long sets.
        EXPECT_TRUE(drawn == expected) << drawn.size() << " steps drawn, " << expected.size() << " expected, for "
                                       << c.arguments[1];
    }
}

// The window saves its SVG from its view's scene: byte for byte the renderer's file
// for the same values and size, whether the spiral ends inside the picture or
// runs beyond it, marked or not.
TEST_F(RenderTest, WindowsSvgIsTheRenderersSvg)
{
    struct SvgCase {
        std::vector<std::string> arguments;
        bool archimedean;
        std::string spacing;
        std::string length;
        std::optional<Marking> marking;
        int width;
        int height;
    };
    // A length of 100 and one of 2500 for each spiral, the longer ones marked by a polynomial or a
    // line. The fields after the arguments repeat them for the window's side and must stay equal
    // to them.
    const SvgCase cases[] = {
        {{"--archimedean", "--spacing", "5", "--length", "100", "--size", "401x333"}, true, "5", "100", {}, 401, 333},
        {{"--archimedean", "--spacing", "2", "--length", "2500", "--size", "300x201", "--mark", "k^2+k+41"}, true, "2",
            "2500", Marking::Polynomial({1, 1, 41}), 300, 201},
        {{"--spacing", "3", "--length", "100", "--size", "255x256"}, false, "3", "100", {}, 255, 256},
        {{"--spacing", "2", "--length", "2500", "--size", "211x99", "--mark-line", "41,rising"}, false, "2", "2500",
            Marking::Line(41, LineDirection::Rising), 211, 99},
    };
    for (const SvgCase& c : cases) {
        const fs::path out = dir_ / "poster.svg";
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", out.string()});
        const RunResult run = RunRenderer(arguments);
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::string window
            = test::SvgOf(WithMarking(test::FieldsView(c.spacing, c.length, c.archimedean, c.width, c.height), c.marking));
        // EXPECT_TRUE keeps two whole SVG files out of the log. The message reads the arguments at
        // 1 to 3, so a case needs at least four words.
        EXPECT_TRUE(window == ReadFile(out))
            << "the window's SVG differs for " << c.arguments[1] << " " << c.arguments[2] << " " << c.arguments[3];
    }
}

TEST_F(RenderTest, HelpNamesTheLimits)
{
    const RunResult run = RunRenderer({"--help"});
    EXPECT_EQ(run.status, 0);
    // Asking for help is a success, so nothing may go to stderr.
    EXPECT_TRUE(run.errors.empty()) << run.errors;
}

// A call that must fail. The message need only be a part of the line on stderr, so a case can
// leave out what varies, such as the path of the test's folder.
struct BadCall {
    const char* name;
    std::vector<std::string> arguments; // "OUT" stands for the output file
    // In the cases below, 2 stands for a command line that is refused and 1 for a file or folder
    // that cannot be written.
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
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the renderer starts.
        std::ofstream(out) << "an earlier picture";
    }
    std::vector<std::string> arguments = GetParam().arguments;
    // Works on a copy, because the parameter is constant. "OUT" must be the whole word, while
    // "DIR/" is replaced at a word's start: DIR/sub becomes the folder sub inside the test's own.
    for (std::string& argument : arguments) {
        if (argument == "OUT") {
            argument = out.string();
        } else if (argument.rfind("DIR/", 0) == 0) {
            argument = (dir_ / argument.substr(4)).string();
        }
    }
    const RunResult run = RunRenderer(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.errors;
    ExpectOneLineHolding(run, GetParam().message);
    // Checked for the calls that do not name this file as well; they must not touch it either.
    EXPECT_EQ(ReadFile(out), "an earlier picture");
    // Counts the entries of the folder itself, not of sub. A temporary file left beside the output
    // would make it 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) // kept.png and sub/
        << "the failed run left a file behind";
}

// Each case has one thing to refuse in a call that is otherwise complete, so the message shows
// which check answered. CentreBeyondTheArchimedeanSpiral gives neither spacing nor length: its
// last number 33306 belongs to the defaults and changes with them.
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
        {"CompressionUnknown", {"--compression", "best", "--output", "OUT"}, 2,
            "compression 'best' is neither fast nor small"},
        {"UnknownOption", {"--colour", "red", "--output", "OUT"}, 2, "Unknown option 'colour'"},
        {"StrayArgument", {"extra", "--output", "OUT"}, 2, "unexpected argument 'extra'"},
        {"NoOutput", {"--spacing", "3"}, 2, "no output file"},
        {"TilesAndOutput", {"--tiles", "DIR/new", "--output", "OUT"}, 2, "--output and --tiles exclude each other"},
        {"ForceWithoutTiles", {"--force", "--output", "OUT"}, 2, "--force is for --tiles only"},
        {"TilesFolderExists", {"--tiles", "DIR/sub"}, 2, "sub exists: choose a new folder, or --force"},
        {"RepeatedOption", {"--spacing", "3", "--spacing", "4", "--output", "OUT"}, 2, "each option may be given once"},
        {"LengthBeyond32Bits", {"--length", "2147483648", "--output", "OUT"}, 2,
            "--length '2147483648' is not a valid integer value: the integers here run from -2147483648"},
        {"MarkNotAPolynomial", {"--mark", "k^3", "--output", "OUT"}, 2, "--mark 'k^3': only squares are allowed"},
        {"MarkEmptyTerm", {"--mark", "k^2 +", "--output", "OUT"}, 2, "a term is missing after '+' (character 6)"},
        {"MarkTwoVariables", {"--mark", "x^2 + y", "--output", "OUT"}, 2, "only one variable is allowed: 'y' stands"},
        {"MarkTwoPolynomialsRunTogether", {"--mark", "k^2+k+41 k^2+k+41", "--output", "OUT"}, 2,
            "'*', '+' or '-' is missing between '41' and 'k' (character 10)"},
        {"MarkLineNoDirection", {"--mark-line", "41", "--output", "OUT"}, 2, "not of the form NUMBER,DIRECTION"},
        {"MarkLineBadDirection", {"--mark-line", "41,up", "--output", "OUT"}, 2, "direction 'up' is not horizontal"},
        {"MarkLineBadNumber", {"--mark-line", "0,rising", "--output", "OUT"}, 2, "'0' is not a number from 1"},
        {"TwoMarkings", {"--mark", "k", "--mark-line", "2,vertical", "--output", "OUT"}, 2, "one marking at a time"},
        {"CenterBeyondTheLimit", {"--center", "1000000000000000001", "--output", "OUT"}, 2,
            "--center '1000000000000000001' is not a whole number from 1 to 1000000000000000000"},
        {"StartZero", {"--start", "0", "--output", "OUT"}, 2, "--start '0' is not a whole number from 1"},
        {"StartWithDigitGroups", {"--start", "1.000", "--output", "OUT"}, 2, "--start '1.000' is not a whole number"},
        {"CenterBeforeStart", {"--center", "40", "--start", "41", "--output", "OUT"}, 2,
            "--center 40 lies before --start 41"},
        {"CentreBeyondTheArchimedeanSpiral", {"--center", "1000000", "--archimedean", "--output", "OUT"}, 2,
            "--center 1000000 lies beyond the last number 33306"},
        {"MarkLineBeforeStart", {"--mark-line", "7,rising", "--start", "41", "--output", "OUT"}, 2,
            "--mark-line 7 lies before --start 41"},
        {"ViewSpacingTooLarge", {"--center", "41", "--spacing", "1001", "--output", "OUT"}, 2,
            "spacing 1001 is not from 1 to 1000"},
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
                // Builds the expected start of the message: of the 100000 sevens given, 80 are
                // quoted and an ellipsis stands for the rest. The lambda is called on the spot, so
                // the case holds a finished string.
                std::string message = "'";
                message.append(80, '7');
                return message + "…' is not a valid integer value";
            }()},
        {"CountWithoutMark", {"--count-k", "1..5", "--output", "OUT"}, 2,
            "--count-k counts the values of a polynomial"},
        {"CountRangeMalformed", {"--mark", "k", "--count-k", "5", "--output", "OUT"}, 2, "is not of the form A..B"},
        {"CountValuesTooLarge",
            {"--mark", "4k^2+1", "--count-k", "9000000000000000000..9000000000000000005", "--output", "OUT"}, 2,
            "reach 2^127"},
        {"PictureTypeNotWritten", {"--output", "DIR/picture.jpg"}, 2,
            "--output '" + (fs::temp_directory_path() / "varnik-render-test-").string()},
        {"PictureTypeNamed", {"--output", "DIR/picture.WebP"}, 2,
            "pictures are written as PNG (.png) or SVG (.svg), not .webp"},
        {"OutputIsTheEndOfOptions", {"--output", "--"}, 2, "missing value after '--output': '--' ends the options"},
        {"ThreadsWithASpace", {"--threads", " 4", "--output", "OUT"}, 2, "threads ' 4' is not a number from 1 to 256"},
        {"ThreadsWithASign", {"--threads", "+4", "--output", "OUT"}, 2, "threads '+4' is not a number from 1 to 256"},
        {"MarkLineBeyondEveryView", {"--mark-line", "2152921506754330625,rising", "--output", "OUT"}, 2,
            "'2152921506754330625' is not a number from 1 to 2152921506754330624"},
        {"CountIntoTiles", {"--mark", "k", "--count-k", "1..5", "--tiles", "DIR/p"}, 2,
            "--count-k draws nothing: its line goes to standard output or the --output file, not --tiles"},
        {"HugeTilesNameIsCut", {"--tiles", "DIR/missing/" + std::string(100'000, 'p')}, 1,
            std::string(40, 'p') + "…: File name too long"},
        {"MissingFolder", {"--output", "DIR/missing/picture.png"}, 1, "cannot write"},
        {"OutputIsAFolder", {"--output", "DIR/sub"}, 1, "cannot write"},
        {"TilesInMissingFolder", {"--tiles", "DIR/missing/spiral"}, 1, "cannot create a folder beside"},
    }),
    [](const auto& info) { return info.param.name; });

// Every file under folder with its bytes, by its path inside folder.
std::map<std::string, std::string> FolderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders are passed over, so two trees that differ only in an empty folder compare equal.
        if (entry.is_regular_file()) {
            // The key is the path inside the folder, so trees written to different places can be
            // compared with ==.
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
        }
    }
    return files;
}

// The pyramid that an unlimited run writes for arguments, to compare with one
// written at a limit.
std::map<std::string, std::string> PyramidWithoutLimits(const fs::path& dir, std::vector<std::string> arguments)
{
    // Lies in sub, so that a caller listing the case's folder does not meet it. The run has no
    // launcher and so no limit.
    const fs::path folder = dir / "sub" / "unlimited";
    arguments.insert(arguments.end(), {"--tiles", folder.string()});
    const RunResult run = RunRenderer(arguments);
    // Not fatal, because GoogleTest's fatal assertions return without a value and cannot stand in
    // a function that gives one back.
    EXPECT_EQ(run.status, 0) << run.errors;
    std::map<std::string, std::string> files = FolderBytes(folder);
    // The bytes are already in the map. The folder must go, since the renderer refuses a tiles
    // folder that exists.
    fs::remove_all(folder);
    return files;
}

// The SVG file name that a run at a limit wrote for arguments, whole: the bytes an
// unlimited run writes.
void ExpectSvgWithoutLimits(const fs::path& dir, const std::string& name, std::vector<std::string> arguments)
{
    const fs::path unlimited = dir / "sub" / "unlimited.svg";
    arguments.insert(arguments.end(), {"--output", unlimited.string()});
    const RunResult run = RunRenderer(arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    // The arguments must ask for the picture of the limited run, without its --output. EXPECT_TRUE
    // keeps the two files out of the log.
    EXPECT_TRUE(ReadFile(dir / name) == ReadFile(unlimited)) << name << " differs from an unlimited run's";
    fs::remove(unlimited);
}

// A run at the system's limits or at the edges of the command line, as a user
// meets them: threads the system will not start, too little memory, a file size
// limit, standard output closed, the count written into a file.
struct LimitCase {
    const char* name;
    std::vector<std::string> launcher;  // the words before the renderer's (prlimit, sh -c)
    std::vector<std::string> arguments; // "DIR/" at a word's start stands for the case's folder
    // A process limit binds only a user without root's rights: as nobody when the
    // tests run as root.
    bool asNormalUser;
    int status;
    std::string message; // a part of the one stderr line; "" for none
    // What must hold afterwards; the program's standard output was read into out.
    std::function<void(const fs::path& dir, const std::string& out)> check;
    // The program may instead fit within the limit, and then prints this.
    std::string orPrints = {};
};

class RenderAtLimits : public RenderTest, public ::testing::WithParamInterface<LimitCase> { };

TEST_P(RenderAtLimits, EndsCleanlyWithOneLine)
{
    const LimitCase& c = GetParam();
    std::vector<std::string> launcher = c.launcher;
    // Looks at the launcher's second word, where the cases put prlimit's limit on address space.
    // The size is tested first because a case may have no launcher at all.
    if (Sanitized() && launcher.size() > 1 && launcher[1].starts_with("--as=")) {
        GTEST_SKIP() << "a sanitizer's shadow memory does not fit in a limited address space";
    }
    if (c.asNormalUser && geteuid() == 0) {
        // Goes before the case's own launcher, so the rights are dropped first and prlimit then
        // starts the renderer as nobody. In the other order the limit would be set while still
        // root.
        launcher.insert(launcher.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        // The folder belongs to root here, and nobody must be able to create files in it.
        fs::permissions(dir_, fs::perms::all);
        // A trial with the complete launcher. If nobody cannot reach the program, for instance in
        // a closed build folder, the case is skipped and not counted as a failure of the renderer.
        if (access(VARNIK_RENDER, X_OK) != 0 || RunRenderer({"--version"}, "/dev/null", launcher).status != 0) {
            GTEST_SKIP() << "the user nobody cannot run " << VARNIK_RENDER << ", so no process limit binds";
        }
    }
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument.starts_with("DIR/")) {
            argument = (dir_ / argument.substr(4)).string();
        }
    }
    // Kept in sub and removed once read, so the checks that list the case's folder find only what
    // the renderer itself left there.
    const fs::path out = dir_ / "sub" / "stdout";
    const RunResult run = RunRenderer(arguments, out.string(), launcher);
    const std::string printed = ReadFile(out);
    fs::remove(out);
    // For a limit that some systems stay within. A run that succeeds is then judged by its output
    // alone, and the case's status, message and check do not apply.
    if (!c.orPrints.empty() && run.status == 0) {
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(printed.starts_with(c.orPrints)) << printed;
        return;
    }
    EXPECT_EQ(run.status, c.status) << run.errors;
    // An empty message does not mean that stderr goes unchecked: it must then be empty.
    if (c.message.empty()) {
        EXPECT_EQ(run.errors, "");
    } else {
        ExpectOneLineHolding(run, c.message);
    }
    // Called without a test for an empty function, which would throw. A case with nothing to check
    // therefore passes a lambda that does nothing.
    c.check(dir_, printed);
}

// A count of k^2 + k + 41 that OEIS A319906 publishes: 4149 primes below 10^8,
// that is for k from 0 to 9999.
const char* const EulerCount = "primes=4149 values=10000 ";

// prlimit's --as and --fsize count bytes: 16777216 is 16 MiB, 31457280 is 30 MiB. In the cases
// with sh, the script closes standard output and then becomes the renderer; the last "sh" fills
// $0, so that "$@" holds the renderer's words alone.
INSTANTIATE_TEST_SUITE_P(Limits, RenderAtLimits,
    ::testing::ValuesIn(std::vector<LimitCase>{
        {"TilesWhenFewThreadsStart", {"prlimit", "--nproc=5"},
            {"--size", "1500x1100", "--threads", "8", "--tiles", "DIR/p"}, true, 0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(Entries(dir), (std::vector<std::string>{"p", "sub"})) << "a temporary folder was left";
                // The comparison run leaves out --threads 8, so the pyramid must not depend on the
                // count of threads either.
                EXPECT_TRUE(FolderBytes(dir / "p") == PyramidWithoutLimits(dir, {"--size", "1500x1100"}))
                    << "the pyramid differs from one made without the limit";
            }},
        {"TilesWhenNoThreadStarts", {"prlimit", "--nproc=1"},
            {"--archimedean", "--size", "900x1300", "--tiles", "DIR/p"}, true, 0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(Entries(dir), (std::vector<std::string>{"p", "sub"})) << "a temporary folder was left";
                EXPECT_TRUE(
                    FolderBytes(dir / "p") == PyramidWithoutLimits(dir, {"--archimedean", "--size", "900x1300"}))
                    << "the pyramid differs from one made without the limit";
            }},
        {"CountWhenNoThreadStarts", {"prlimit", "--nproc=1"},
            {"--mark", "k^2+k+41", "--count-k", "0..9999", "--threads", "1"}, true, 0, "",
            [](const fs::path&, const std::string& out) { EXPECT_TRUE(out.starts_with(EulerCount)) << out; }},
        {"CountOnThreadsWhenNoneStarts", {"prlimit", "--nproc=1"},
            {"--mark", "k^2+k+41", "--count-k", "0..9999", "--threads", "4"}, true, 0, "",
            [](const fs::path&, const std::string& out) { EXPECT_TRUE(out.starts_with(EulerCount)) << out; }},
        {"CountInTooLittleMemory", {"prlimit", "--as=62914560"},
            {"--mark", "k^2+k+41", "--count-k", "0..9999", "--threads", "2"}, false, 1, "varnik-render: out of memory",
            [](const fs::path&, const std::string& out) { EXPECT_EQ(out, ""); }, EulerCount},
        // Its figures stream, in less than 30 MB; 16 MB is too little for the rest.
        {"ArchimedeanSvgInTooLittleMemory", {"prlimit", "--as=16777216"},
            {"--archimedean", "--spacing", "1", "--length", "20000", "--size", "20000x20000", "--output", "DIR/v.svg"},
            false, 1, "varnik-render: out of memory",
            [](const fs::path& dir, const std::string&) {
                // A failed run must remove what it had begun to write, so v.svg may not exist even
                // in part.
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"sub"}) << "a file was left";
            }},
        // The figures of every layout stream: the hexagonal lattice's and Sacks'
        // path and discs once took 60 and 30 MB here.
        {"HexSvgInLittleMemory", {"prlimit", "--as=31457280"},
            {"--layout", "hex", "--spacing", "1", "--length", "1000", "--size", "2000x2000", "--output", "DIR/h.svg"},
            false, 0, "", [](const fs::path& dir, const std::string&) {
                ExpectSvgWithoutLimits(
                    dir, "h.svg", {"--layout", "hex", "--spacing", "1", "--length", "1000", "--size", "2000x2000"});
            }},
        {"SacksSvgInLittleMemory", {"prlimit", "--as=31457280"},
            {"--layout", "sacks", "--spacing", "1", "--length", "1500", "--size", "3001x2999", "--output", "DIR/s.svg"},
            false, 0, "", [](const fs::path& dir, const std::string&) {
                ExpectSvgWithoutLimits(
                    dir, "s.svg", {"--layout", "sacks", "--spacing", "1", "--length", "1500", "--size", "3001x2999"});
            }},
        {"CountIntoTheOutputFile", {}, {"--mark", "k^2+k+41", "--count-k", "0..9999", "--output", "DIR/count.txt"},
            false, 0, "",
            [](const fs::path& dir, const std::string& out) {
                // With --output the count goes into the file and must not be printed as well.
                EXPECT_EQ(out, "");
                EXPECT_TRUE(ReadFile(dir / "count.txt").starts_with(EulerCount)) << ReadFile(dir / "count.txt");
            }},
        {"PictureIntoClosedStandardOutput", {"sh", "-c", "exec \"$@\" >&-", "sh"}, {"--output", "-"}, false, 1,
            "varnik-render: cannot write standard output: Bad file descriptor",
            [](const fs::path& dir, const std::string&) { EXPECT_EQ(Entries(dir), std::vector<std::string>{"sub"}); }},
        {"CountIntoClosedStandardOutput", {"sh", "-c", "exec \"$@\" >&-", "sh"},
            {"--mark", "k^2+k+41", "--count-k", "0..9999"}, false, 1,
            "varnik-render: cannot write standard output: Bad file descriptor",
            [](const fs::path&, const std::string&) {}},
        {"TileBeyondTheFileSizeLimitNamesTheUsersFolder", {"prlimit", "--fsize=300"},
            {"--size", "3000x3000", "--tiles", "DIR/p"}, false, 1, "/p/pyramid_files/",
            [](const fs::path& dir, const std::string&) {
                // Neither p nor the temporary folder may remain, although the message names the
                // tile under p, the folder the user asked for.
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"sub"}) << "a temporary folder was left";
            }},
    }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace varnik
