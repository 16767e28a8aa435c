// varnik-render's --layout and --numbers: each output the core's picture, the
// SVG's circles on the PNG's discs, the refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "fieldsview.h"
#include "runrenderer.h"
#include "scene.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own, empty at the start and removed at the end, into which the
// renderer writes its files. The parameterized suites below add a case table to it, and the plain
// tests use it directly. The pattern throughout is to run the program, read its file back with Qt,
// and compare it with a picture or legend the core computes in this process.
class LayoutRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parameterized test's name holds a slash, as in PngIsTheScenesPicture/HexFarOut, which
        // would make a nested folder in the path, so it becomes a hyphen. The process id keeps
        // test programs running side by side apart.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("varnik-layout-test-" + std::to_string(getpid()) + "-" + name);
        // Process ids come round again, so a folder left by a run that ended early may have the
        // same name; its old files must not pass for new output.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// One poster described twice: arguments go to the program, the other fields to the core. Both must
// name the same picture, so change them together.
struct PosterCase {
    const char* name;
    std::vector<std::string> arguments; // besides --size and --output
    Layout layout;
    Numbers numbers;
    std::optional<Marking> marking;
    int width;
    int height;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LayoutPosters : public LayoutRenderTest, public ::testing::WithParamInterface<PosterCase> { };

// The PNG, drawn in bands on two threads, is the core's picture pixel for pixel;
// the SVG's every circle sits on a disc of its colour in the PNG.
TEST_P(LayoutPosters, PngIsTheCoresPictureAndSvgItsDiscs)
{
    const PosterCase& c = GetParam();
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const fs::path png = dir_ / "poster.png";
    const fs::path svg = dir_ / "poster.svg";
    // The two runs differ only in the output name, so both files show the same poster and can be
    // checked against each other.
    for (const fs::path& out : {png, svg}) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--size", size, "--threads", "2", "--output", out.string()});
        const RunResult run = RunRenderer(arguments);
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    // Only the exit status counts. A missing pngcheck also gives a nonzero status, so the tests
    // need it installed.
    const std::string check = "pngcheck -q '" + png.string() + "' > /dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << "pngcheck found a fault";

    // The file may hold a palette at a few bits a pixel. Format_RGB32 gives 32-bit words with the
    // alpha byte 0xFF, which is what lets a scan line be read as TColor below. A file that cannot
    // be loaded has width 0 and stops at the next check.
    const QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    const TBitmap expected
        = test::FieldsPicture("2", "360", c.layout, c.width, c.height, c.marking ? &*c.marking : nullptr, c.numbers);
    for (int y = 0; y < c.height; ++y) {
        const auto* row = reinterpret_cast<const TColor*>(image.constScanLine(y));
        for (int x = 0; x < c.width; ++x) {
            // ASSERT stops at the first wrong pixel; the tallest case has 801 x 2700 = 2,162,700
            // that could each report a failure.
            ASSERT_EQ(row[x], expected.Pixel(x, y)) << "pixel (" << x << "," << y << ")";
        }
    }

    QFile file(QString::fromStdString(svg.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Counts the circles really compared, not those in the file: red ones and those centred
    // outside the picture are left out.
    int circles = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("circle")) {
            // The SVG puts a disc's centre in the middle of its pixel, so cx="120.5" stands for
            // column 120 of the PNG.
            const auto x = static_cast<int>(xml.attributes().value(QStringLiteral("cx")).toDouble() - 0.5);
            const auto y = static_cast<int>(xml.attributes().value(QStringLiteral("cy")).toDouble() - 0.5);
            const QString fill = xml.attributes().value(QStringLiteral("fill")).toString();
            // The Archimedean spiral's discs overlap near the centre, where a later
            // one covers an earlier centre.
            const bool apart = c.layout != LayoutId::Archimedean;
            // The range check also keeps image.pixel() inside the picture, since a disc cut by the
            // edge may have its centre outside.
            if (apart && x >= 0 && x < c.width && y >= 0 && y < c.height && fill != QStringLiteral("#ff0000")) {
                // A red mark may lie over a disc; otherwise the disc's centre has its colour.
                const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
                // mid(1) drops the leading #, so "#ff8000" becomes 0xFF8000, comparable with the
                // pixel once its alpha is masked off.
                EXPECT_TRUE(pixel == fill.mid(1).toUInt(nullptr, 16) || pixel == 0xFF0000)
                    << fill.toStdString() << " circle at " << x << "," << y;
                ++circles;
            }
        }
    }
    // The loop also ends at malformed XML, so only this tells a complete file from a broken one.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    if (c.layout != LayoutId::Archimedean) {
        // Without a minimum, an SVG with no circles, or with unexpected attributes on them, would
        // pass with nothing compared.
        EXPECT_GT(circles, 50);
    }
}

// Polynomial takes its coefficients from the highest power down: k^2+k+41 is {1, 1, 41}. A case
// without --layout expects the square spiral, and the Archimedean one is asked for in both
// spellings.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutPosters,
    ::testing::ValuesIn(std::vector<PosterCase>{
        {"SacksEuler", {"--layout", "sacks", "--mark", "k^2+k+41"}, LayoutId::Sacks, {},
            Marking::Polynomial({1, 1, 41}), 301, 257},
        {"HexTwinsLine", {"--layout", "hex", "--numbers", "twins", "--mark-line", "7,falling"}, LayoutId::Hexagonal,
            {NumberSetId::Twins}, Marking::Line(7, LineDirection::Falling), 257, 301},
        {"VogelRandom", {"--layout", "vogel", "--numbers", "random:99"}, LayoutId::Vogel, {NumberSetId::Random, 99},
            std::nullopt, 300, 300},
        // Eight colours: four bits a pixel; in two bands.
        {"SquareOmegaTall", {"--numbers", "omega"}, LayoutId::Square, {NumberSetId::Omega}, std::nullopt, 801, 2700},
        {"ArchimedeanOmega", {"--archimedean", "--numbers", "omega"}, LayoutId::Archimedean, {NumberSetId::Omega},
            std::nullopt, 211, 199},
        {"ArchimedeanAsLayout", {"--layout", "archimedean"}, LayoutId::Archimedean, {}, std::nullopt, 211, 199},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct ViewCase {
    const char* name;
    std::vector<std::string> arguments; // besides --size and --output
    // Not yet centred: the test applies centre through CentredOn, so a case with --center must
    // fill in both.
    View view;                          // the same view, made here
    std::uint64_t centre;               // the number --center names, 0 for none
};

// Builds the expected view; fields not set here keep View's defaults. Laenge must follow the
// program's own choice when --length is absent: the cases below expect none for a hex or square
// view moved by --center or --start, and 360 otherwise.
View Viewed(LayoutId layout, std::optional<std::int32_t> Laenge, Numbers numbers = {}, std::uint64_t start = 1,
    std::optional<Marking> marking = std::nullopt)
{
    View view;
    view.layout = layout;
    view.Laenge = Laenge;
    view.numbers = numbers;
    view.Start = start;
    view.marking = marking;
    // Must equal the 241x199 that the tests pass as --size, or the pictures compared would differ
    // in shape.
    view.Width = 241;
    view.Height = 199;
    return view;
}

class ViewsAnywhere : public LayoutRenderTest, public ::testing::WithParamInterface<ViewCase> { };

// --center and --start on every layout, with any numbers: the PNG is the core's
// picture of the view.
TEST_P(ViewsAnywhere, PngIsTheScenesPicture)
{
    const ViewCase& c = GetParam();
    const fs::path png = dir_ / "view.png";
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--size", "241x199", "--threads", "2", "--output", png.string()});
    const RunResult run = RunRenderer(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    const QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    // CentredOn is called only for a nonzero centre, because 0 in the table means that --center
    // was not given.
    const TBitmap expected = Scene(c.centre != 0 ? CentredOn(c.view, c.centre) : c.view).Draw();
    for (int y = 0; y < 199; ++y) {
        const auto* row = reinterpret_cast<const TColor*>(image.constScanLine(y));
        for (int x = 0; x < 241; ++x) {
            ASSERT_EQ(row[x], expected.Pixel(x, y)) << "pixel (" << x << "," << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ViewsAnywhere,
    ::testing::ValuesIn(std::vector<ViewCase>{
        {"HexFarOut", {"--layout", "hex", "--center", "999999999999999989", "--spacing", "3"},
            [] {
                // Viewed has no parameter for the spacing, so a lambda called on the spot sets
                // Abstand within the table.
                View view = Viewed(LayoutId::Hexagonal, std::nullopt);
                view.Abstand = 3;
                return view;
            }(),
            999'999'999'999'999'989},
        {"TwinsFromAStart", {"--numbers", "twins", "--start", "1000"},
            Viewed(LayoutId::Square, std::nullopt, {NumberSetId::Twins}, 1000), 0},
        {"ArchimedeanAtANumber", {"--archimedean", "--center", "5000", "--mark", "k^2+k+41"},
            Viewed(LayoutId::Archimedean, 360, {}, 1, Marking::Polynomial({1, 1, 41})), 5000},
        {"SacksOmegaBoundedFrom41", {"--layout", "sacks", "--numbers", "omega", "--start", "41", "--length", "300"},
            Viewed(LayoutId::Sacks, 300, {NumberSetId::Omega}, 41), 0},
        {"VogelWithASquareLine", {"--layout", "vogel", "--mark-line", "7,rising"},
            Viewed(LayoutId::Vogel, 360, {}, 1, Marking::Line(7, LineDirection::Rising, Lattice::Square)), 0},
        {"SquareBoundedMoved", {"--center", "500", "--length", "360"}, Viewed(LayoutId::Square, 360), 500},
        // Vogel's own table: 46000^2 numbers, where the square spiral's would need 8464460006.
        {"VogelFarReaching", {"--layout", "vogel", "--spacing", "1", "--length", "92000"},
            [] {
                // Half the length of 92000 is 46000, whose square 2,116,000,000 fits in 32 bits,
                // while 8,464,460,006 does not.
                View view = Viewed(LayoutId::Vogel, 92000);
                view.Abstand = 1;
                return view;
            }(),
            0},
        // The seeds at both ends of 64 bits, which the window takes too.
        {"RandomSeedZero", {"--numbers", "random:0"}, Viewed(LayoutId::Square, 360, {NumberSetId::Random, 0}), 0},
        {"RandomSeedLargest", {"--layout", "hex", "--numbers", "random:18446744073709551615"},
            Viewed(LayoutId::Hexagonal, 360, {NumberSetId::Random, 18'446'744'073'709'551'615ULL}), 0},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// A pyramid of a new layout is written, its largest level the PNG's picture.
TEST_F(LayoutRenderTest, TilesOfANewLayout)
{
    // The folder's name comes back inside it, as pyramid_files and pyramid.js, so the paths below
    // depend on it.
    const fs::path tiles = dir_ / "pyramid";
    const RunResult run = RunRenderer(
        {"--layout", "hex", "--numbers", "omega", "--size", "300x200", "--quiet", "--tiles", tiles.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Level 9 is the full size: the longer side of 300 lies between 2^8 = 256 and 2^9 = 512. Tile
    // 0_0 is the top left corner.
    const QImage tile = QImage(QString::fromStdString((tiles / "pyramid_files" / "9" / "0_0.png").string()))
                            .convertToFormat(QImage::Format_RGB32);
    // A null image has no rows, so the loops below would compare nothing and pass.
    ASSERT_FALSE(tile.isNull());
    const TBitmap expected = test::FieldsPicture("2", "360", LayoutId::Hexagonal, 300, 200, nullptr, {NumberSetId::Omega});
    // The tile holds only the left part of the 300 columns. Both limits keep the reads inside the
    // tile and the expected picture.
    for (int y = 0; y < std::min(tile.height(), 200); ++y) {
        for (int x = 0; x < std::min(tile.width(), 256); ++x) {
            ASSERT_EQ(tile.pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_NE(ReadFile(tiles / "pyramid.js").find("layout: \"hex\""), std::string::npos);
}

// An Ω poster carries the key the window shows beside the picture: in the SVG a
// group of a coloured square and the words per colour, over the figures; in the
// PNG a Description text that image viewers show. A poster of the primes has none.
TEST_F(LayoutRenderTest, OmegaPostersCarryTheirLegend)
{
    const std::vector<std::pair<TColor, std::string>> legend
        = Scene(Viewed(LayoutId::Hexagonal, 360, {NumberSetId::Omega})).Legend();
    // Fixes the size and first words of the expected legend, so that an empty one cannot match an
    // empty result further down.
    ASSERT_EQ(legend.size(), 5U);
    ASSERT_EQ(legend[0].second, "1 Primfaktor");
    // The second pass writes the primes over the same two names, so each pass checks its files
    // before the next begins.
    for (const bool omegaSet : {true, false}) {
        const std::vector<std::string> numbers = {"--numbers", omegaSet ? "omega" : "primes"};
        for (const char* name : {"p.svg", "p.png"}) {
            std::vector<std::string> arguments
                = {"--layout", "hex", "--size", "241x199", "--output", (dir_ / name).string()};
            arguments.insert(arguments.end(), numbers.begin(), numbers.end());
            const RunResult run = RunRenderer(arguments);
            ASSERT_EQ(run.status, 0) << run.errors;
        }
        const std::string svg = ReadFile(dir_ / "p.svg");
        const QImage png(QString::fromStdString((dir_ / "p.png").string()));
        if (!omegaSet) {
            EXPECT_EQ(svg.find("legend"), std::string::npos);
            EXPECT_EQ(png.text(QStringLiteral("Description")), QString());
            continue;
        }
        // The key comes last, over the figures.
        const std::size_t key = svg.find("<g id=\"legend\"");
        // Must stop here when the group is missing, because key is then npos and would put the
        // iterator below far outside the string.
        ASSERT_NE(key, std::string::npos);
        // No circle after the group means that no disc is painted over it, as SVG draws in
        // document order.
        EXPECT_EQ(svg.find("<circle", key), std::string::npos);
        // Group 1 is the colour and group 2 the words; y is left open as it changes from row to
        // row. The pattern contains a closing bracket followed by a quote, which would end a plain
        // raw string, hence the delimiter re.
        const std::regex entry(
            R"re(<rect x="9" y="\d+" width="10" height="10" fill="(#[0-9a-f]{6})"/><text x="24" y="\d+">([^<]*)</text>)re");
        std::vector<std::pair<TColor, std::string>> found;
        for (auto it = std::sregex_iterator(svg.begin() + static_cast<std::ptrdiff_t>(key), svg.end(), entry);
             it != std::sregex_iterator(); ++it) {
            // Adds the opaque alpha a TColor carries: "#ff8000" becomes 0xFFFF8000.
            found.emplace_back(0xFF000000u | std::stoul((*it)[1].str().substr(1), nullptr, 16), (*it)[2].str());
        }
        // Compares order as well as content, so the rows must stand as Legend() returns them.
        EXPECT_EQ(found, legend);
        QString text = QStringLiteral("Farben der Scheiben:");
        for (const auto& [colour, words] : legend) {
            // The colour is padded to six hexadecimal digits, so 0x0000FF is written as #0000ff
            // and not #ff.
            text += QStringLiteral("\n#%1 %2")
                        .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                        .arg(QString::fromStdString(words));
        }
        EXPECT_EQ(png.text(QStringLiteral("Description")), text);
        const std::string check = "pngcheck -q '" + (dir_ / "p.png").string() + "' > /dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0) << "pngcheck found a fault";
    }
}

struct LayoutBadCall {
    const char* name;
    std::vector<std::string> arguments;
    // Only a part of the line on standard error, so a long list of choices need not be repeated in
    // full.
    std::string message;
};

class LayoutRefusals : public LayoutRenderTest, public ::testing::WithParamInterface<LayoutBadCall> { };

TEST_P(LayoutRefusals, WithOneLine)
{
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), {"--output", (dir_ / "out.png").string()});
    const RunResult run = RunRenderer(arguments);
    // Status 2 stands for a call that is refused. The folder began empty, so an out.png found
    // below could only come from this run.
    EXPECT_EQ(run.status, 2) << run.errors;
    ExpectOneLineHolding(run, GetParam().message);
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

// The hexagonal table limit can be worked out: length 60000 at spacing 1 gives 30000 rings, and 3
// * 30000 * 30001 + 1 = 2,700,090,001. The seed ending in 616 is 2^64, one more than the largest
// accepted above.
INSTANTIATE_TEST_SUITE_P(Calls, LayoutRefusals,
    ::testing::ValuesIn(std::vector<LayoutBadCall>{
        {"UnknownLayout", {"--layout", "triangle"},
            "layout 'triangle' is none of square, archimedean, sacks, hex, vogel"},
        {"UnknownNumbers", {"--numbers", "squares"}, "numbers 'squares' are none of primes, twins"},
        {"SeedNotANumber", {"--numbers", "random:abc"}, "numbers 'random:abc' are none of"},
        {"SeedBeyond64Bits", {"--numbers", "random:18446744073709551616"},
            "numbers 'random:18446744073709551616' are none of"},
        {"SeedNegative", {"--numbers", "random:-1"}, "numbers 'random:-1' are none of"},
        {"TwoLayouts", {"--archimedean", "--layout", "sacks"}, "--archimedean is --layout archimedean"},
        {"LineOfNoLattice", {"--layout", "vogel", "--mark-line", "7,rising,round"}, "lattice 'round' is neither"},
        {"HexVertical", {"--layout", "hex", "--mark-line", "7,vertical"}, "no vertical lines"},
        {"HexBeyondItsTable", {"--layout", "hex", "--spacing", "1", "--length", "60000"},
            "spacing 1 and length 60000 need a prime table up to 2700090001"},
        {"CountBesideAPicture", {"--mark", "k", "--count-k", "1..5", "--layout", "vogel"},
            "--count-k draws nothing: leave out --layout"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace varnik
