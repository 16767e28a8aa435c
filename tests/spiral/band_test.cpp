// A picture drawn band by band is the whole picture, row for row: both spirals,
// bands cutting through discs and lines, band edges on the centre row, sizes of
// 1 and odd sizes, bands of one row, with a marking, and with the compact prime table.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "archimedeanbands.h"
#include "archimedeanspiral.h"
#include "marking.h"
#include "planepaths.h"
#include "picturecompare.h"
#include "primebits.h"
#include "primes.h"
#include "fieldsview.h"
#include "squarespiral.h"

namespace varnik {
namespace {

struct BandCase {
    const char* name;
    bool archimedean;
    int Abstand;
    int Laenge;
    int width;
    int height;
    int bandHeight;
    bool compactTable;
    std::optional<Marking> marking = std::nullopt;
    bool chains = false; // the Archimedean walks start from checkpoints kept for the whole picture
};

// The drawings' own bands, each a Band of the picture's rows: the prime table
// and the marked numbers worked out here for the whole picture, as a scene does.
TBitmap DrawnInBands(const BandCase& c)
{
    PictureState state;
    state.Abstand = c.Abstand;
    state.Laenge = c.Laenge;
    state.MaxNumber = InfoOf(Layout(c.archimedean)).maxNumber(c.Abstand, c.Laenge);
    state.CenterX = c.width / 2;
    state.CenterY = c.height / 2;
    const TPrimeBits bits(state.MaxNumber, c.compactTable ? 3 : 1);
    state.PrimeBits = &bits;
    if (c.marking) {
        state.Marked = std::make_shared<const std::vector<std::int64_t>>(MarkedNumbers(*c.marking, 1, state.MaxNumber));
    }
    const ArchimedeanChains chains = WalkArchimedeanChains(state.Abstand, state.MaxNumber, c.width, c.height);
    if (c.chains) {
        state.Chains = &chains;
    }
    TBitmap whole = test::WhiteBitmap(c.width, c.height);
    for (int top = 0; top < c.height; top += c.bandHeight) {
        const int rows = std::min(c.bandHeight, c.height - top);
        Band band{test::WhiteBitmap(c.width, rows), top, 0};
        band.Buffer.Canvas.Pen.Color = clSilver;
        band.Buffer.Canvas.Brush.Color = clBlue;
        if (c.archimedean) {
            DrawArchimedeanSpiral(state, band);
        } else {
            DrawSquareSpiral(state, band);
        }
        for (int row = 0; row < rows; ++row) {
            const TColor* line = band.Buffer.ScanLine(row);
            std::copy(line, line + c.width, whole.ScanLine(top + row));
        }
    }
    return whole;
}

class Bands : public ::testing::TestWithParam<BandCase> { };

TEST_P(Bands, AreTheRowsOfTheWholePicture)
{
    const BandCase& c = GetParam();
    const TBitmap whole = test::FieldsPicture(std::to_string(c.Abstand), std::to_string(c.Laenge), c.archimedean, c.width,
        c.height, c.marking ? &*c.marking : nullptr);
    EXPECT_TRUE(test::SamePicture(DrawnInBands(c), whole, std::string("bands-") + c.name));
}

INSTANTIATE_TEST_SUITE_P(Cases, Bands,
    ::testing::ValuesIn(std::vector<BandCase>{
        // 643 rows, centre row 321: bands of 107 end at 321 and 642, so an edge lies on the centre row.
        {"SquareEdgeOnCentreRow", false, 2, 360, 684, 643, 107, false},
        {"ArchimedeanEdgeOnCentreRow", true, 2, 360, 684, 643, 107, false},
        {"SquareRowByRow", false, 7, 990, 301, 257, 1, false},
        {"ArchimedeanRowByRow", true, 7, 990, 301, 257, 1, false},
        {"ArchimedeanBandsThroughDiscs", true, 19, 2500, 513, 499, 5, false},
        {"SquareBandsThroughDiscs", false, 20, 2500, 513, 499, 13, false},
        {"SquareOnePixel", false, 2, 360, 1, 1, 1, false},
        {"ArchimedeanOneColumn", true, 3, 360, 1, 77, 4, false},
        {"ArchimedeanOneRow", true, 3, 360, 911, 1, 1, false},
        {"SquareCompactTable", false, 1, 5000, 777, 555, 100, true},
        {"ArchimedeanCompactTable", true, 2, 2500, 1001, 1001, 250, true},
        {"ArchimedeanMarkedInBands", true, 4, 1000, 400, 300, 9, true, Marking::Polynomial({1, 1, 41})},
        {"SquareMarkedInBands", false, 3, 1000, 400, 300, 9, true, Marking::Line(41, LineDirection::Falling)},
        {"ChainsEdgeOnCentreRow", true, 2, 360, 684, 643, 107, false, std::nullopt, true},
        {"ChainsRowByRow", true, 7, 990, 301, 257, 1, false, std::nullopt, true},
        {"ChainsBandsThroughDiscs", true, 19, 2500, 513, 499, 5, false, std::nullopt, true},
        {"ChainsLargeAndFarOut", true, 2, 2500, 1921, 1601, 64, true, std::nullopt, true},
        {"ChainsPastMaxNumber", true, 19, 170, 401, 399, 3, false, std::nullopt, true},
        {"ChainsOneColumn", true, 3, 360, 1, 77, 4, false, std::nullopt, true},
        {"ChainsMarked", true, 4, 1000, 400, 300, 9, true, Marking::Line(41, LineDirection::Rising), true},
        {"ChainsSmallPictureFarOut", true, 1, 100, 37, 1, 1, false, std::nullopt, true},
    }),
    [](const auto& info) { return info.param.name; });

TEST(PrimeBits, ExactlyThePrimesForAnyCountOfThreads)
{
    for (const std::int64_t max : {0, 1, 2, 3, 127, 128, 129, 600'000}) {
        for (const int threads : {1, 3}) {
            const TPrimeBits bits(max, threads);
            for (std::int64_t n = 0; n <= max; ++n) {
                ASSERT_EQ(bits[n], test::IsPrimeByTrialDivision(n))
                    << n << " of " << max << ", " << threads << " threads";
            }
        }
    }
    // pi(10^7) = 664579, counted with the pieces' edges far behind.
    const TPrimeBits large(10'000'000, 2);
    std::int64_t count = 0;
    for (std::int64_t n = 0; n <= 10'000'000; ++n) {
        count += large[n];
    }
    EXPECT_EQ(count, 664'579);
}

} // namespace
} // namespace varnik
