// Films written as video: read back with Debian's ffprobe and ffmpeg (frames,
// rate, duration, codec), a lossless film decoded against the frames drawn, and
// the refusals and failures that must leave nothing behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "filmframes.h"
#include "filmwriter.h"
#include "palette.h"
#include "scene.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;

// A small, wide frame with odd halves (the centre pixel 39, 23): a few discs and path lines.
constexpr int Width = 78;
constexpr int Height = 46;

// A short growth on the square spiral with a marking: 8 frames at 10 fps.
const char* const Growth = "0s abstand=4&laenge=100&polynom=k%5E2%2Bk%2B41\n0.7s laenge=300";

std::string Output(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

// What ffprobe tells of the film's video stream and container, as key=value.
std::map<std::string, std::string> Probe(const fs::path& film)
{
    std::istringstream lines(Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                 "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames,color_space,color_range"
                                 ":format=duration,format_name -of default=noprint_wrappers=1 '"
        + film.string() + "'"));
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return fields;
}

class FilmFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("varnik-film-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (mounted_) {
            umount(dir_.c_str());
        }
        fs::remove_all(dir_);
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    bool mounted_ = false;
};

FilmSettings Settings(FilmFormat format, int fps = 10)
{
    FilmSettings settings;
    settings.width = Width;
    settings.height = Height;
    settings.fps = fps;
    settings.format = format;
    settings.threads = 2;
    return settings;
}

struct FormatCase {
    const char* name;
    const char* file;
    FilmFormat format;
    const char* codec;
    const char* container; // as ffprobe names it
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class FilmFormats : public FilmFiles, public ::testing::WithParamInterface<FormatCase> { };

// 0.7 s at 10 fps: 8 frames of 1/10 s, 0.8 s in all, at the size and rate asked for.
TEST_P(FilmFormats, HoldsEveryFrameAtItsRate)
{
    const FormatCase& c = GetParam();
    const FilmScript script = ParseFilmScript(Growth, Width, Height);
    ASSERT_EQ(FrameCount(script, 10), 8);
    std::vector<std::int64_t> reported;
    FilmProgress progress;
    progress.done = [&](std::int64_t done, std::int64_t frames) {
        EXPECT_EQ(frames, 8);
        reported.push_back(done);
    };
    WriteFilmFile(script, Settings(c.format), (dir_ / c.file).string(), 2, progress);
    EXPECT_EQ(reported, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::map<std::string, std::string> probe = Probe(dir_ / c.file);
    EXPECT_EQ(probe["codec_name"], c.codec);
    EXPECT_EQ(probe["format_name"], c.container);
    EXPECT_EQ(probe["width"], std::to_string(Width));
    EXPECT_EQ(probe["height"], std::to_string(Height));
    EXPECT_EQ(probe["pix_fmt"], "yuv420p");
    EXPECT_EQ(probe["color_space"], "bt709");
    EXPECT_EQ(probe["color_range"], "tv");
    EXPECT_EQ(probe["r_frame_rate"], "10/1");
    EXPECT_EQ(probe["nb_read_frames"], "8");
    EXPECT_NEAR(std::atof(probe["duration"].c_str()), 0.8, 0.0015) << probe["duration"];
    EXPECT_EQ(Entries(), std::vector<std::string>{c.file});
}

INSTANTIATE_TEST_SUITE_P(Formats, FilmFormats,
    ::testing::Values(FormatCase{"WebM", "growth.webm", FilmFormat::WebM, "vp9", "matroska,webm"},
        FormatCase{"Mp4", "growth.mp4", FilmFormat::Mp4, "h264", "mov,mp4,m4a,3gp,3g2,mj2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest difference of a colour channel that the round trip through
// 8-bit BT.709 YUV of limited range makes of one of the picture's colours, in
// exact arithmetic: Y keeps 219 steps and Cb, Cr 224 for the 255 of a channel,
// and the way back multiplies their rounding by the matrix (R = Y + 1.5748 Cr,
// B = Y + 1.8556 Cb, G = Y - 0.1873 Cb - 0.4681 Cr), then rounds once more.
int RoundTripError(TColor colour)
{
    constexpr double Kr = 0.2126;
    constexpr double Kb = 0.0722;
    constexpr double Kg = 1 - Kr - Kb;
    const double r = (colour >> 16) & 0xFF;
    const double g = (colour >> 8) & 0xFF;
    const double b = colour & 0xFF;
    const double luma = Kr * r + Kg * g + Kb * b;
    const double y = std::round(16 + 219 * luma / 255);
    const double cb = std::round(128 + 224 * (b - luma) / (2 * (1 - Kb)) / 255);
    const double cr = std::round(128 + 224 * (r - luma) / (2 * (1 - Kr)) / 255);
    const double luma2 = (y - 16) * 255 / 219;
    const double r2 = std::clamp(std::round(luma2 + 2 * (1 - Kr) * (cr - 128) * 255 / 224), 0.0, 255.0);
    const double b2 = std::clamp(std::round(luma2 + 2 * (1 - Kb) * (cb - 128) * 255 / 224), 0.0, 255.0);
    const double g2 = std::clamp(std::round((luma2 - Kr * (luma2 + 2 * (1 - Kr) * (cr - 128) * 255 / 224)
                                                - Kb * (luma2 + 2 * (1 - Kb) * (cb - 128) * 255 / 224))
                                     / Kg),
        0.0, 255.0);
    return static_cast<int>(std::max({std::fabs(r2 - r), std::fabs(g2 - g), std::fabs(b2 - b)}));
}

// A lossless film, decoded, is the frames drawn, to the colour conversion's
// rounding: for each of the picture's colours (all eight, by the count of
// prime factors) its exact round trip's error, and 1 more for the fixed-point
// arithmetic of the conversions (swscale's both ways).
TEST_P(FilmFormats, LosslessFilmDecodesToTheFramesDrawn)
{
    const FormatCase& c = GetParam();
    const FilmScript script = ParseFilmScript("0s abstand=4&laenge=100&zahlen=omega&polynom=k%5E2%2Bk%2B41\n0.7s laenge=300", Width, Height);
    FilmSettings settings = Settings(c.format);
    settings.lossless = true;
    const fs::path film = dir_ / c.file;
    WriteFilmFile(script, settings, film.string(), 2);
    EXPECT_EQ(Probe(film)["pix_fmt"], "yuv444p");

    const std::string decoded = Output("ffmpeg -v error -i '" + film.string()
        + "' -vf scale=in_color_matrix=bt709:in_range=tv:out_range=pc:flags=accurate_rnd,format=rgb24 -f rawvideo -");
    const std::size_t frameBytes = std::size_t{Width} * Height * 3;
    ASSERT_EQ(decoded.size(), 8 * frameBytes);
    int largest = 0; // beyond each colour's own round trip error
    std::set<TColor> colours;
    for (std::int64_t frame = 0; frame < 8; ++frame) {
        const TBitmap drawn = Scene(FrameView(script, 10, frame)).Draw();
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const TColor colour = drawn.Pixel(x, y);
                colours.insert(colour);
                const std::size_t at = static_cast<std::size_t>(frame) * frameBytes + (static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)) * 3;
                for (int channel = 0; channel < 3; ++channel) {
                    const int expected = static_cast<int>((colour >> (16 - 8 * channel)) & 0xFF);
                    const int got = static_cast<unsigned char>(decoded[at + static_cast<std::size_t>(channel)]);
                    largest = std::max(largest, std::abs(got - expected) - RoundTripError(colour));
                }
            }
        }
    }
    EXPECT_LE(largest, 1);
    EXPECT_EQ(colours, std::set<TColor>(PictureColours.begin(), PictureColours.end()));
}

// Cancelled after the third frame: FilmCancelled, and the file that was there
// stays as it was, with nothing beside it.
TEST_F(FilmFiles, CancelledLeavesTheOldFileAlone)
{
    std::ofstream(dir_ / "film.webm") << "old";
    const FilmScript script = ParseFilmScript(Growth, Width, Height);
    std::atomic<bool> cancel = false;
    FilmProgress progress;
    progress.cancel = &cancel;
    progress.done = [&](std::int64_t done, std::int64_t) { cancel = done == 3; };
    EXPECT_THROW(WriteFilmFile(script, Settings(FilmFormat::WebM), (dir_ / "film.webm").string(), 2, progress),
        FilmCancelled);
    std::ifstream in(dir_ / "film.webm");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"film.webm"});
}

// On a full disk: the system's reason with the film's name, and no file.
TEST_F(FilmFiles, AFullDiskIsNamedAndLeavesNothing)
{
    if (geteuid() != 0 || mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "a small file system of its own needs root";
    }
    mounted_ = true;
    const FilmScript script = ParseFilmScript("0s abstand=2\n4s abstand=20&zahl=1000", 400, 300);
    FilmSettings settings = Settings(FilmFormat::Mp4, 25);
    settings.width = 400;
    settings.height = 300;
    settings.quality = 100;
    const std::string path = (dir_ / "film.mp4").string();
    try {
        WriteFilmFile(script, settings, path, 2);
        ADD_FAILURE() << "a film of 101 frames fitted in 64 KiB";
    } catch (const FilmFailed& failed) {
        EXPECT_EQ(std::string(failed.what()), "cannot write " + path + ": No space left on device");
    }
    EXPECT_TRUE(Entries().empty());
}

struct SettingsCase {
    const char* name;
    int width;
    int height;
    int quality;
    const char* said;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class BadSettings : public ::testing::TestWithParam<SettingsCase> { };

TEST_P(BadSettings, AreRefusedWithTheirLimit)
{
    const SettingsCase& c = GetParam();
    FilmSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    settings.quality = c.quality;
    try {
        CheckFilmSettings(settings);
        ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& refused) {
        EXPECT_EQ(std::string(refused.what()), c.said);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, BadSettings,
    ::testing::Values(SettingsCase{"OddWidth", 641, 480, 70,
                          "a film's sides are even and at least 2 pixels (colour is kept per 2 x 2 pixels), not 641x480"},
        SettingsCase{"BeyondUltraHd", 3840, 2162, 70, "a film is at most 3840x2160 pixels (or 2160x3840), not 3840x2162"},
        SettingsCase{"WiderThanUltraHd", 3842, 1000, 70, "a film is at most 3840x2160 pixels (or 2160x3840), not 3842x1000"},
        SettingsCase{"QualityZero", 640, 480, 0, "a film's quality is 1 to 100, not 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilmFormat, ComesFromTheEnding)
{
    EXPECT_EQ(FilmFormatOf("a/b.webm"), FilmFormat::WebM);
    EXPECT_EQ(FilmFormatOf("FILM.MP4"), FilmFormat::Mp4);
    EXPECT_EQ(FilmFormatOf("film.mkv"), std::nullopt);
    EXPECT_EQ(FilmFormatOf("webm"), std::nullopt);
}

} // namespace
} // namespace varnik
