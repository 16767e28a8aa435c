// Bands compressed apart on several threads and joined into one PNG: decoded by Qt
// (libpng) pixel for pixel, and accepted by pngcheck, for both compressions.
#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bandpipeline.h"
#include "marking.h"
#include "pngwriter.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;

enum class Pattern {
    White,      // the commonest row: long runs, pieces that end anywhere in a byte
    Noise,      // every pixel any of the four colours: pieces of stored or literal blocks
    RepeatRows, // runs of equal rows, also across band edges, which must not refer to the band above
};

// A bandHeight above height is allowed and gives one short band: OneRow has 1 row and bands of 16.
struct PieceCase {
    const char* name;
    int width;
    int height;
    int bandHeight;
    Pattern pattern;
};

constexpr TColor Colours[] = {clWhite, clSilver, clBlue, clRed};

TBitmap Picture(const PieceCase& c)
{
    TBitmap picture(MaxBandSide);
    picture.SetWidth(c.width);
    picture.SetHeight(c.height);
    // The fixed seed gives the same picture under each compression and in each run, so a failing
    // pixel can be reproduced.
    std::mt19937 random(12345);
    for (int y = 0; y < c.height; ++y) {
        TColor* row = picture.ScanLine(y);
        if (c.pattern == Pattern::RepeatRows && y % 5 != 0) {
            // Reads the pixels just before this row, so rows must lie end to end with no padding.
            // Row 0 never gets here, as 0 % 5 is 0. With bands of 16 rows, row 16 repeats row 15,
            // which belongs to the band before.
            std::copy(row - c.width, row, row); // the row above, again
            continue;
        }
        for (int x = 0; x < c.width; ++x) {
            // Noise skips this draw and picks a colour for each pixel. RepeatRows leaves about 96
            // of 97 pixels white and draws a colour for the rest, which can be white again.
            const bool sparse = c.pattern != Pattern::Noise && random() % 97 != 0;
            row[x] = c.pattern == Pattern::White || sparse ? clWhite : Colours[random() % 4];
        }
    }
    return picture;
}

// Copies the rows from top to top + height - 1, which must all lie inside the picture; the caller
// cuts the last band short for this.
TBitmap Band(const TBitmap& picture, int top, int height)
{
    TBitmap band(MaxBandSide);
    band.SetWidth(picture.Width());
    band.SetHeight(height);
    for (int y = 0; y < height; ++y) {
        const TColor* from = picture.Pixels().data() + static_cast<std::size_t>(top + y) * picture.Width();
        std::copy(from, from + picture.Width(), band.ScanLine(y));
    }
    return band;
}

const char* NameOf(Compression compression)
{
    switch (compression) {
    case Compression::Small:
        return "Small";
    case Compression::Faster:
        return "Faster";
    case Compression::Fastest:
        return "Fastest";
    case Compression::Fast:
        break;
    }
    return "Fast";
}

class PngPiecesTest : public ::testing::TestWithParam<std::tuple<PieceCase, Compression>> { };

TEST_P(PngPiecesTest, DecodeToThePictureAndPassPngcheck)
{
    const auto [c, compression] = GetParam();
    const TBitmap picture = Picture(c);
    // Rounds up, so leftover rows get a band of their own: 33 rows in bands of 16 give (33 + 15) /
    // 16 = 3 bands, the last with 1 row.
    const int bands = (c.height + c.bandHeight - 1) / c.bandHeight;
    PngAssembler png(c.width, c.height, compression);
    std::string file = png.Header();
    // The second callback ignores the band's number and takes no lock, so the file comes out right
    // only if results are handed over one at a time, from the top band down.
    RunBands<CompressedBand>(
        bands, 3,
        [&](int band) {
            const int top = band * c.bandHeight;
            return CompressBand(
                Band(picture, top, std::min(c.bandHeight, c.height - top)), compression, band == bands - 1);
        },
        [&](int, const CompressedBand& compressed) { file += png.Band(compressed); });
    file += png.Trailer();

    const fs::path path = fs::temp_directory_path()
        / ("varnik-pngpieces-" + std::to_string(getpid()) + "-" + c.name
            + "-" + NameOf(compression) + ".png");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before pngcheck opens it.
    std::ofstream(path, std::ios::binary) << file;
    // Where pngcheck is not installed the shell returns a nonzero status too, so the test fails
    // there as well.
    const std::string check = "pngcheck -q '" + path.string() + "' > /dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << "pngcheck found a fault in " << path;

    QImage image(QString::fromStdString(path.string()));
    ASSERT_FALSE(image.isNull()) << "Qt cannot read " << path;
    // Qt may load the PNG in another pixel format. RGB32 holds 0xffRRGGBB in 32 bits, and the cast
    // below relies on TColor having that same layout.
    image = image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    for (int y = 0; y < c.height; ++y) {
        const auto* row = reinterpret_cast<const TColor*>(image.constScanLine(y));
        for (int x = 0; x < c.width; ++x) {
            ASSERT_EQ(row[x], picture.Pixel(x, y)) << "pixel (" << x << "," << y << ") of " << path;
        }
    }
    // A failed ASSERT above returns before this line and leaves the PNG in the temporary folder.
    fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngPiecesTest,
    ::testing::Combine(::testing::ValuesIn(std::vector<PieceCase>{
                           {"OneRow", 13, 1, 16, Pattern::Noise},
                           {"OnePixel", 1, 1, 16, Pattern::White},
                           {"OneRowBands", 7, 9, 1, Pattern::RepeatRows},
                           {"WhiteBands", 4001, 50, 7, Pattern::White},
                           {"NoiseBands", 301, 64, 16, Pattern::Noise},
                           {"RepeatedRowsAcrossBandEdges", 257, 61, 10, Pattern::RepeatRows},
                           {"ShortLastBand", 1023, 33, 16, Pattern::RepeatRows},
                       }),
        // every compressor, though only fast and small write posters: the pieces of
        // each join into one stream
        ::testing::Values(Compression::Fast, Compression::Small, Compression::Faster, Compression::Fastest)),
    [](const ::testing::TestParamInfo<std::tuple<PieceCase, Compression>>& info) {
        // googletest needs unique names of letters, digits and underscores, so case names must
        // differ and hold no spaces or dashes.
        return std::string(std::get<0>(info.param).name) + NameOf(std::get<1>(info.param));
    });

} // namespace
} // namespace varnik
