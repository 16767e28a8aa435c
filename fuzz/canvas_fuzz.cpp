// LineTo and Ellipse against their definitions, on small bitmaps with any
// coordinates: every pixel of the bitmap is decided on its own, in 128 bits.
#include <cstdint>
#include <cstdlib>

#include "bitmap.h"
#include "fuzzinput.h"
#include "int128.h"

namespace {

using varnik::Int128;

// Pixel (px, py) of the line from (x0, y0) towards (x1, y1), end excluded: step i
// (0 <= i < n) along the longer axis, the shorter one at the exact offset rounded
// to the nearest integer, a half away from the start.
bool OnLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t px, std::int64_t py)
{
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) {
        return false;
    }
    const std::int64_t along = xMajor ? px - x0 : py - y0;
    const std::int64_t major = xMajor ? dx : dy;
    const std::int64_t i = major > 0 ? along : -along;
    if (i < 0 || i >= n) {
        return false;
    }
    const std::int64_t minor = xMajor ? dy : dx;
    const std::int64_t across = xMajor ? py - y0 : px - x0;
    // The drawn offset o is the integer nearest to i * minor / n, a half rounded
    // away from the start: |2 (o n - i minor)| <= n, and at exactly n, o lies away.
    const Int128 twice = 2 * (Int128{across} * n - Int128{i} * minor);
    if (twice > n || twice < -Int128{n}) {
        return false;
    }
    if (twice == n || twice == -Int128{n}) {
        return minor >= 0 ? twice == n : twice == -Int128{n};
    }
    return true;
}

// Pixel (i, j) of the ellipse inscribed in x1 <= i < x2, y1 <= j < y2: its centre
// (i + 1/2, j + 1/2) inside or on the ellipse.
bool InEllipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t i, std::int64_t j)
{
    if (i < x1 || i >= x2 || j < y1 || j >= y2) {
        return false;
    }
    const Int128 w = x2 - x1;
    const Int128 h = y2 - y1;
    const Int128 u = 2 * Int128{i} + 1 - x1 - x2; // twice the distance from the centre
    const Int128 v = 2 * Int128{j} + 1 - y1 - y2;
    return u * u * h * h + v * v * w * w <= w * w * h * h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    varnik::fuzz::Input input(data, size);
    const int width = 1 + input.Take<std::uint8_t>() % 12;
    const int height = 1 + input.Take<std::uint8_t>() % 12;
    const bool line = (input.Take<std::uint8_t>() & 1) != 0;
    // Small coordinates most of the time, so that lines and ellipses meet the bitmap.
    const auto coordinate = [&input](std::int32_t limit) {
        const std::int32_t raw = input.Take<std::int32_t>();
        return (raw & 1) != 0 ? raw % limit : raw % 40 - 14;
    };
    varnik::TBitmap bitmap;
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    bitmap.Canvas.Pen.Color = varnik::clSilver;
    bitmap.Canvas.Brush.Color = varnik::clBlue;
    bitmap.Canvas.Pen.Style = varnik::psClear;
    const std::int32_t limit = line ? INT32_MAX : (1 << 28); // ellipse products stay within 128 bits
    const std::int32_t a = coordinate(limit);
    const std::int32_t b = coordinate(limit);
    const std::int32_t c = coordinate(limit);
    const std::int32_t d = coordinate(limit);
    if (line) {
        bitmap.Canvas.Pen.Style = varnik::psSolid;
        bitmap.Canvas.MoveTo(a, b);
        bitmap.Canvas.LineTo(c, d);
    } else {
        bitmap.Canvas.Ellipse(a, b, c, d);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool expected = line ? OnLine(a, b, c, d, x, y) : InEllipse(a, b, c, d, x, y);
            const varnik::TColor colour = line ? varnik::clSilver : varnik::clBlue;
            if ((bitmap.Pixel(x, y) == colour) != expected) {
                varnik::fuzz::Finding(
                    line ? "LineTo differs from its definition" : "Ellipse differs from its definition");
            }
        }
    }
    return 0;
}
