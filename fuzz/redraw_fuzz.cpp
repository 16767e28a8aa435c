// Redraw with any texts, either spiral and small sizes: it draws, or refuses
// with ConvertError or std::invalid_argument; it never crashes or reads outside
// its table. Values whose prime table would exceed a million numbers are left
// out, to keep each run short.
#include <cstdint>
#include <new>
#include <stdexcept>

#include "fuzzinput.h"
#include "redraw.h"
#include "strtoint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    varnik::fuzz::Input input(data, size);
    const bool archimedisch = (input.Take<std::uint8_t>() & 1) != 0;
    const int width = input.Take<std::uint8_t>() % 80;
    const int height = input.Take<std::uint8_t>() % 80;
    const std::string spacing = input.TakeText();
    const std::string length = input.TakeText();
    try {
        if (varnik::CalcMaxNumber(varnik::StrToInt(spacing), varnik::StrToInt(length)) > 1'000'000) {
            return 0;
        }
    } catch (const std::invalid_argument&) {
        // Redraw must refuse it the same way below.
    }
    varnik::SpiralValues values;
    try {
        const varnik::TBitmap picture = varnik::Redraw(values, spacing, length, archimedisch, width, height);
        if (picture.Width() != width || picture.Height() != height) {
            varnik::fuzz::Finding("the picture is not of the size asked for");
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
