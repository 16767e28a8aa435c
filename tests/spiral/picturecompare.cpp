// Whole-picture comparison for the tests, with the evidence written out on a mismatch.
#include "picturecompare.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace varnik::test {

namespace {

// Binary PPM: the simplest format an image viewer opens, written without a library.
void WritePpm(const std::filesystem::path& path, int width, int height, const std::function<TColor(int, int)>& pixel)
{
    // Text mode on Windows would turn a colour byte of 10 into two bytes and shift all later
    // pixels.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red sits in bits 16 to 23, with green and blue below. The top byte is dropped, so
            // 0xFFFF0000 is written as 255, 0, 0.
            const TColor c = pixel(x, y);
            out.put(static_cast<char>((c >> 16) & 0xFF))
                .put(static_cast<char>((c >> 8) & 0xFF))
                .put(static_cast<char>(c & 0xFF));
        }
    }
}

} // namespace

::testing::AssertionResult SamePicture(const TBitmap& actual, const TBitmap& expected, const std::string& name)
{
    // Sizes come first because the loops below read both bitmaps at the same coordinates. A size
    // mismatch returns without writing any pictures.
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        return ::testing::AssertionFailure() << name << ": size " << actual.Width() << "x" << actual.Height()
                                             << ", expected " << expected.Width() << "x" << expected.Height();
    }
    if (actual.Pixels() == expected.Pixels()) {
        return ::testing::AssertionSuccess();
    }
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            if (actual.Pixel(x, y) != expected.Pixel(x, y)) {
                // The count before the increment is tested, so only the first mismatch sets the
                // position: the topmost differing row, and the leftmost differing pixel in it.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    const std::filesystem::path dir = VARNIK_TEST_OUTPUT_DIR;
    // An output stream does not create missing folders, so this must come before the writes. A
    // folder that already exists is no error.
    std::filesystem::create_directories(dir);
    const int w = actual.Width();
    const int h = actual.Height();
    // Files of the same name are overwritten, so comparisons in one run need distinct names to
    // keep their evidence apart.
    WritePpm(dir / (name + "-actual.ppm"), w, h, [&](int x, int y) { return actual.Pixel(x, y); });
    WritePpm(dir / (name + "-expected.ppm"), w, h, [&](int x, int y) { return expected.Pixel(x, y); });
    WritePpm(dir / (name + "-diff.ppm"), w, h,
        [&](int x, int y) { return actual.Pixel(x, y) == expected.Pixel(x, y) ? clWhite : 0xFFFF0000; });
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at (" << firstX
                                         << ", " << firstY << "); pictures written to " << (dir / name).string()
                                         << "-{actual,expected,diff}.ppm";
}

// Nothing is painted here: the white has to come from TBitmap itself.
TBitmap WhiteBitmap(int width, int height)
{
    TBitmap bitmap;
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    return bitmap;
}

} // namespace varnik::test
