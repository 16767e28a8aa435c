// varnik-render --tiles run as a program: the Deep Zoom pyramid against the
// renderer's own PNG of the same picture, and the folder's safety rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "color.h"
#include "runrenderer.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;

// A level of the pyramid as one picture, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<TColor> pixels;
    TColor At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture FromImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Picture picture{rgb.width(), rgb.height(), {}};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const TColor*>(rgb.constScanLine(y));
        picture.pixels.insert(picture.pixels.end(), row, row + rgb.width());
    }
    return picture;
}

// Level l is the one above halved, rounded up: a pixel the mean of the pixels
// above it that exist, each channel rounded to the nearest (halves up).
Picture Halved(const Picture& above)
{
    Picture half{(above.width + 1) / 2, (above.height + 1) / 2, {}};
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            unsigned sum[3] = {0, 0, 0};
            unsigned count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    if (2 * x + dx < above.width && 2 * y + dy < above.height) {
                        const TColor pixel = above.At(2 * x + dx, 2 * y + dy);
                        sum[0] += (pixel >> 16) & 0xFF;
                        sum[1] += (pixel >> 8) & 0xFF;
                        sum[2] += pixel & 0xFF;
                        ++count;
                    }
                }
            }
            half.pixels.push_back(0xFF000000 | (((sum[0] + count / 2) / count) << 16)
                | (((sum[1] + count / 2) / count) << 8) | ((sum[2] + count / 2) / count));
        }
    }
    return half;
}

// Every tile of a level has the size Deep Zoom gives it (256 pixels, 1 pixel of
// its neighbours on each side that has one) and equals the expected picture there.
void ExpectLevel(const fs::path& folder, const Picture& expected)
{
    const int columns = (expected.width + 255) / 256;
    const int rows = (expected.height + 255) / 256;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, columns * rows) << folder;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const fs::path file = folder / (std::to_string(column) + "_" + std::to_string(row) + ".png");
            const QImage image(QString::fromStdString(file.string()));
            ASSERT_FALSE(image.isNull()) << file;
            const int x0 = std::max(0, column * 256 - 1);
            const int y0 = std::max(0, row * 256 - 1);
            const int x1 = std::min(expected.width, (column + 1) * 256 + 1);
            const int y1 = std::min(expected.height, (row + 1) * 256 + 1);
            ASSERT_EQ(image.width(), x1 - x0) << file;
            ASSERT_EQ(image.height(), y1 - y0) << file;
            const Picture tile = FromImage(image);
            for (int y = 0; y < tile.height; ++y) {
                for (int x = 0; x < tile.width; ++x) {
                    ASSERT_EQ(tile.At(x, y), expected.At(x0 + x, y0 + y))
                        << file << " pixel (" << x << "," << y << "), picture (" << x0 + x << "," << y0 + y << ")";
                }
            }
        }
    }
}

struct PyramidCase {
    const char* name;
    std::vector<std::string> values;
    int width;
    int height;
    int levels; // 1 + ceil(log2(longer side)), worked out by hand
};

class TilesTest : public ::testing::TestWithParam<PyramidCase> {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("varnik-tiles-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// The full-size level holds exactly the pixels of the renderer's PNG, and every
// level below is the one above halved; the descriptor and the page's values say
// the picture's size.
TEST_P(TilesTest, PyramidHoldsThePngAndItsHalves)
{
    const PyramidCase& c = GetParam();
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    std::vector<std::string> png = c.values;
    png.insert(png.end(), {"--size", size, "--output", (dir_ / "picture.png").string()});
    std::vector<std::string> tiles = c.values;
    tiles.insert(tiles.end(), {"--size", size, "--threads", "3", "--tiles", (dir_ / "pyramid").string()});
    const RunResult pngRun = RunRenderer(png);
    ASSERT_EQ(pngRun.status, 0) << pngRun.errors;
    const RunResult tilesRun = RunRenderer(tiles);
    ASSERT_EQ(tilesRun.status, 0) << tilesRun.errors;
    EXPECT_EQ(tilesRun.errors, "");

    QFile descriptor(QString::fromStdString((dir_ / "pyramid" / "pyramid.dzi").string()));
    ASSERT_TRUE(descriptor.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&descriptor);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("Image"));
    EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://schemas.microsoft.com/deepzoom/2008"));
    EXPECT_EQ(xml.attributes().value("TileSize"), QStringLiteral("256"));
    EXPECT_EQ(xml.attributes().value("Overlap"), QStringLiteral("1"));
    EXPECT_EQ(xml.attributes().value("Format"), QStringLiteral("png"));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("Size"));
    EXPECT_EQ(xml.attributes().value("Width").toInt(), c.width);
    EXPECT_EQ(xml.attributes().value("Height").toInt(), c.height);

    const std::string script = ReadFile(dir_ / "pyramid" / "pyramid.js");
    EXPECT_NE(script.find("Size: { Width: \"" + std::to_string(c.width) + "\", Height: \"" + std::to_string(c.height)),
        std::string::npos)
        << script;
    EXPECT_NE(script.find("CenterX: " + std::to_string(c.width / 2) + ","), std::string::npos) << script;
    EXPECT_NE(script.find("CenterY: " + std::to_string(c.height / 2) + ","), std::string::npos) << script;
    for (const char* file : {"index.html", "viewer.js", "squaregrid.js", "openseadragon/openseadragon.min.js",
             "openseadragon/LICENSE.txt", "openseadragon/images/home_rest.png"}) {
        EXPECT_TRUE(fs::is_regular_file(dir_ / "pyramid" / file)) << file;
    }

    int folders = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "pyramid" / "pyramid_files")) {
        (void)entry;
        ++folders;
    }
    ASSERT_EQ(folders, c.levels);
    Picture expected = FromImage(QImage(QString::fromStdString((dir_ / "picture.png").string())));
    ASSERT_EQ(expected.width, c.width);
    for (int level = c.levels - 1; level >= 0; --level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ExpectLevel(dir_ / "pyramid" / "pyramid_files" / std::to_string(level), expected);
        if (level > 0) {
            expected = Halved(expected);
        }
    }
    EXPECT_EQ(expected.width, 1);
    EXPECT_EQ(expected.height, 1);
    // Nothing but the pyramid: the temporary folder went into its place.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2); // picture.png and pyramid/
}

INSTANTIATE_TEST_SUITE_P(Pictures, TilesTest,
    ::testing::ValuesIn(std::vector<PyramidCase>{
        {"SquareSpiral", {"--spacing", "2", "--length", "2000"}, 1000, 700, 11},
        // Odd sides on most levels (3001, 1501, 751, ... and 1999, 1000, 500, ...),
        // marks in red, and a picture smaller than a band is high.
        {"OddSizedArchimedeanMarked", {"--archimedean", "--spacing", "3", "--length", "1500", "--mark", "k^2+k+41"},
            3001, 1999, 13},
        {"OnePixel", {}, 1, 1, 1},
        {"OneRowWide", {}, 700, 1, 11},
    }),
    [](const auto& info) { return info.param.name; });

// An existing folder is kept unless --force; even then only an earlier pyramid
// (or an empty folder) is replaced, never another folder.
TEST_F(TilesTest, ReplacesOnlyAnEarlierPyramid)
{
    const fs::path target = dir_ / "spiral";
    ASSERT_EQ(RunRenderer({"--size", "300x200", "--tiles", target.string()}).status, 0);
    const RunResult again = RunRenderer({"--size", "300x200", "--tiles", target.string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.errors.find("exists: choose a new folder, or --force"), std::string::npos) << again.errors;

    const RunResult forced = RunRenderer({"--size", "400x200", "--tiles", target.string() + "/", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.errors;
    EXPECT_NE(ReadFile(target / "pyramid.js").find("Width: 400,"), std::string::npos);

    const fs::path other = dir_ / "photos";
    fs::create_directories(other);
    std::ofstream(other / "holiday.jpg") << "mine";
    const RunResult refused = RunRenderer({"--tiles", other.string(), "--force"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.errors.find("is no picture pyramid: not replaced, even with --force"), std::string::npos)
        << refused.errors;
    EXPECT_EQ(ReadFile(other / "holiday.jpg"), "mine");

    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"photos", "spiral"})) << "a temporary folder was left";
}

// Ctrl+C (or SIGTERM) while a large pyramid is being written: neither the folder
// nor its temporary one is left.
TEST_F(TilesTest, InterruptedLeavesNothingBehind)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDERR_FILENO);
            const std::string output = (dir_ / "spiral").string();
            execl(VARNIK_RENDER, VARNIK_RENDER, "--size", "20000x20000", "--length", "20000", "--threads", "2",
                "--tiles", output.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Once a tile of the second row is there, the pyramid is being written.
        bool writing = false;
        for (int i = 0; i < 1000 && !writing; ++i) {
            usleep(10'000);
            for (const auto& entry : fs::directory_iterator(dir_)) {
                std::error_code missing;
                writing = writing || fs::exists(entry.path() / "pyramid_files" / "15" / "0_1.png", missing);
            }
        }
        EXPECT_TRUE(writing) << "no tiles appeared";
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_TRUE(fs::is_empty(dir_)) << "a folder was left behind";
    }
}

} // namespace
} // namespace varnik
