// varnik-render --tiles run as a program: the Deep Zoom pyramid against the
// renderer's own PNG of the same picture, and the folder's safety rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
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

// Each test in a folder of its own, removed afterwards.
class TilesFolder : public ::testing::Test {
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

class TilesTest : public TilesFolder, public ::testing::WithParamInterface<PyramidCase> { };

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
    // The view's text form, which the page's core reads for the read-out.
    EXPECT_NE(script.find("View: { fields: \"zahl="), std::string::npos) << script;
    for (const char* file : {"index.html", "viewer.js", "openseadragon/openseadragon.min.js",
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
        // Unmarked, so the level at a quarter of the size is kept as indices, with
        // an odd last column and row above it (the half size is 503 × 351).
        {"OddSizedSquare", {"--spacing", "2", "--length", "1000"}, 1005, 701, 11},
        // Odd sides on most levels (3001, 1501, 751, ... and 1999, 1000, 500, ...),
        // marks in red, and a picture smaller than a band is high.
        {"OddSizedArchimedeanMarked", {"--archimedean", "--spacing", "3", "--length", "1500", "--mark", "k^2+k+41"},
            3001, 1999, 13},
        // Bands of 699 rows (the renderer's band height at this width), so that
        // pairs of rows halved for the level below cross from band to band.
        {"BandsOfAnOddHeight", {"--spacing", "2", "--length", "1600", "--mark", "k^2+k+41"}, 3000, 1500, 13},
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

// Every file and folder below root with its contents (folders as "/"), so a test
// can see that nothing was changed, added or removed.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        tree[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
            : entry.is_directory()      ? "/"
                                        : ReadFile(entry.path());
    }
    return tree;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ForeignCase {
    const char* name;
    bool earlierPyramid;            // the folder holds a pyramid to begin with
    std::vector<std::string> files; // then these files, relative to it
    std::vector<std::string> links; // and these links to a file outside
    const char* named;              // the entry the refusal names
};

class TilesForce : public TilesFolder, public ::testing::WithParamInterface<ForeignCase> { };

// --force replaces an earlier pyramid only when the folder holds nothing that a
// pyramid does not write; otherwise it refuses in one line naming the first such
// entry, and every file stays as it was.
TEST_P(TilesForce, NeverDeletesWhatAPyramidDidNotWrite)
{
    const ForeignCase& c = GetParam();
    const fs::path target = dir_ / "p";
    if (c.earlierPyramid) {
        ASSERT_EQ(RunRenderer({"--size", "600x600", "--tiles", target.string(), "--quiet"}).status, 0);
    }
    for (const std::string& file : c.files) {
        fs::create_directories((target / file).parent_path());
        std::ofstream(target / file) << (file.ends_with(".dzi") ? "" : "mine");
    }
    std::ofstream(dir_ / "outside.txt") << "outside";
    for (const std::string& link : c.links) {
        fs::remove(target / link);
        fs::create_symlink(dir_ / "outside.txt", target / link);
    }
    const auto before = Tree(dir_);
    const RunResult run = RunRenderer({"--size", "300x300", "--tiles", target.string(), "--force"});
    EXPECT_EQ(run.status, 2);
    ExpectOneLineHolding(run, std::string("p holds ") + c.named + ", which is no part of a picture pyramid");
    EXPECT_EQ(Tree(dir_), before) << "a file was changed, added or removed";
}

INSTANTIATE_TEST_SUITE_P(Folders, TilesForce,
    ::testing::ValuesIn(std::vector<ForeignCase>{
        {"NoteBesideAPyramid", true, {"notes.txt"}, {}, "notes.txt"},
        {"FolderBesideAPyramid", true, {"mine/notes.txt"}, {}, "mine"},
        {"FileAmongTheTiles", true, {"pyramid_files/4/readme.txt"}, {}, "pyramid_files/4/readme.txt"},
        {"LevelWithATextName", true, {"pyramid_files/extra/0_0.png"}, {}, "pyramid_files/extra"},
        {"LinkInPlaceOfThePage", true, {}, {"index.html"}, "index.html"},
        {"SourcesBesideAnEmptyDescriptor", false, {"pyramid.dzi", "src/main.c"}, {}, "src"},
    }),
    [](const auto& info) { return info.param.name; });

// As a normal user, an earlier pyramid with a write-protected tile folder cannot
// be emptied: the renderer says so before drawing, and the old pyramid stays whole.
TEST_F(TilesTest, ForceOverAWriteProtectedPyramidKeepsIt)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "switching to the user nobody needs root";
    }
    const std::vector<std::string> asNobody{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    fs::permissions(dir_, fs::perms::all);
    if (RunRenderer({"--version"}, "/dev/null", asNobody).status != 0) {
        GTEST_SKIP() << "the user nobody cannot run " << VARNIK_RENDER;
    }
    const fs::path target = dir_ / "p2";
    ASSERT_EQ(
        RunRenderer({"--size", "600x600", "--tiles", target.string(), "--quiet"}, "/dev/null", asNobody).status, 0);
    fs::permissions(target / "pyramid_files" / "5",
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    const auto before = Tree(dir_);
    const RunResult run
        = RunRenderer({"--size", "300x300", "--tiles", target.string(), "--force"}, "/dev/null", asNobody);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("cannot replace " + target.string() + ": its folder pyramid_files/5 is write-protected"),
        std::string::npos)
        << run.errors;
    EXPECT_EQ(Tree(dir_), before) << "the earlier pyramid changed, or something was left";
}

// The temporary folder's name does not grow with the pyramid's, so every name
// the file system takes works, up to its 255 bytes.
TEST_F(TilesTest, TakesTheLongestNames)
{
    for (const std::size_t length : {250u, 255u}) {
        const std::string name(length, 'n');
        const RunResult run = RunRenderer({"--size", "300x300", "--tiles", (dir_ / name).string()});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(fs::is_regular_file(dir_ / name / "pyramid.dzi")) << length;
    }
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{std::string(250, 'n'), std::string(255, 'n')}));
}

// Starts a 20000-pixel pyramid in dir / "spiral" and waits until its tiles are being written.
pid_t StartLargePyramid(const fs::path& dir)
{
    const pid_t pid = fork();
    if (pid == 0) {
        QuietWithoutCore();
        const std::string output = (dir / "spiral").string();
        execl(VARNIK_RENDER, VARNIK_RENDER, "--size", "20000x20000", "--length", "20000", "--threads", "2", "--tiles",
            output.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Once a tile of the second row is there, the pyramid is being written.
    bool writing = false;
    for (int i = 0; i < 1000 && !writing; ++i) {
        usleep(10'000);
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::error_code missing;
            writing = writing || fs::exists(entry.path() / "pyramid_files" / "15" / "0_1.png", missing);
        }
    }
    EXPECT_TRUE(writing) << "no tiles appeared";
    return pid;
}

// Any signal that ends the program while a large pyramid is being written:
// neither the folder nor its temporary one is left.
TEST_F(TilesTest, InterruptedLeavesNothingBehind)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU}) {
        const pid_t pid = StartLargePyramid(dir_);
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_TRUE(fs::is_empty(dir_)) << "a folder was left behind after signal " << signal;
    }
}

// SIGKILL leaves the temporary folder, which no process can help; the next
// pyramid made beside it recognises it as a killed run's and removes it, and
// leaves alone a hidden folder of the user's and one of a run still going.
TEST_F(TilesTest, NextRunRemovesWhatAKilledOneLeft)
{
    const pid_t pid = StartLargePyramid(dir_);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::vector<std::string> left = Names(dir_);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(left[0].starts_with(".")) << left[0];
    const std::string running = ".varnik-pyramid." + std::to_string(getpid()) + ".abcdef";
    fs::create_directories(dir_ / running / "pyramid_files");
    fs::create_directories(dir_ / ".varnik-pyramid.999999999.abcdef" / "mine");

    ASSERT_EQ(RunRenderer({"--size", "300x300", "--tiles", (dir_ / "small").string()}).status, 0);
    std::vector<std::string> kept{".varnik-pyramid.999999999.abcdef", running, "small"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(dir_), kept);
}

} // namespace
} // namespace varnik
