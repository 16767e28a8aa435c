// The window's redraw with any texts (the fields read into a view, its scene
// drawn), either spiral and small sizes: it draws, or refuses
// with ConvertError or std::invalid_argument; it never crashes or reads outside
// its table. Values whose prime table would exceed a million numbers are left
// out, to keep each run short.
#include <cstdint>
#include <new>
#include <stdexcept>

#include "fuzzinput.h"
#include "scene.h"
#include "spirallimits.h"
#include "strtoint.h"
#include "view.h"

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
        // The redraw must refuse it the same way below.
    }
    varnik::View view;
    view.layout = varnik::Layout(archimedisch);
    try {
        varnik::ReadFields(view, spacing, length);
        const varnik::TBitmap picture = varnik::Scene(varnik::WithSize(view, width, height)).Draw();
        if (picture.Width() != width || picture.Height() != height) {
            varnik::fuzz::Finding("the picture is not of the size asked for");
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
