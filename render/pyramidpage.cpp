// The viewer beside a picture pyramid: the web page, OpenSeadragon, and the picture's values for the page.
#include "pyramidpage.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "output.h"
#include "layout.h"
#include "replacefile.h"
#include "tilepyramid.h"
#include "viewtext.h"

namespace varnik {

namespace {

namespace fs = std::filesystem;

// Numbers beyond 2^53 lose digits as JavaScript numbers: they go as strings, for BigInt.
std::string Quoted(std::int64_t value)
{
    std::string text(1, '"');
    text += std::to_string(value);
    text += '"';
    return text;
}

// A text as a JavaScript string literal (the view's text form is URL-encoded, so
// it holds no line break).
std::string Literal(std::string_view text)
{
    std::string literal(1, '"');
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            literal += '\\';
        }
        literal += c;
    }
    return literal + '"';
}

// The set as the title names it: the menu's text, the random one with its seed.
std::string NumbersText(const Numbers& numbers)
{
    std::string text(InfoOf(numbers.set).menuText);
    if (const std::size_t dots = text.find("…"); dots != std::string::npos) {
        text.erase(dots);
    }
    if (InfoOf(numbers.set).seeded) {
        text += " (Startwert " + std::to_string(numbers.seed) + ")";
    }
    return text;
}

} // namespace

PyramidPageValues PageValuesOf(const View& view)
{
    PyramidPageValues values;
    values.numbersText = NumbersText(view.numbers);
    values.viewText = WriteViewText(view);
    values.ViewCenterX = view.CenterX;
    values.ViewCenterY = view.CenterY;
    if (const std::optional<CentreNumber> centre = NumberNearCentre(view)) {
        values.CentreNumber = centre->number;
    }
    values.Abstand = view.Abstand;
    values.Laenge = view.Laenge.value_or(0);
    values.Width = view.Width;
    values.Height = view.Height;
    values.Start = static_cast<std::int64_t>(view.Start);
    if (!view.Laenge) {
        // Without end the picture is centred on a grid point.
        values.CenterGridX = view.CenterX / (2 * view.Abstand);
        values.CenterGridY = -view.CenterY / (2 * view.Abstand);
        values.LastNumber = 0;
        return values;
    }
    values.archimedisch = view.layout == LayoutId::Archimedean;
    values.layout = InfoOf(view.layout).name;
    values.layoutText = InfoOf(view.layout).menuText;
    NumberAngles none;
    values.LastNumber = PathOf(view, none, true)->LastNumber();
    return values;
}

void WritePyramidPage(const std::string& folder, const View& view) { WritePyramidPage(folder, PageValuesOf(view)); }

std::string PyramidScript(const PyramidPageValues& values)
{
    const std::string width = std::to_string(values.Width);
    const std::string height = std::to_string(values.Height);
    return "// Written by varnik-render --tiles: the picture this folder holds.\n"
           "window.VarnikPyramid = {\n"
           "  Image: {\n"
           "    xmlns: \"http://schemas.microsoft.com/deepzoom/2008\",\n"
           "    Url: \""
        + std::string(PyramidName) + "_files/\",\n    Format: \"png\",\n    Overlap: \"" + std::to_string(TileOverlap)
        + "\",\n    TileSize: \"" + std::to_string(TileSize) + "\",\n    Size: { Width: \"" + width + "\", Height: \""
        + height + "\" }\n  },\n  Abstand: " + std::to_string(values.Abstand) + ",\n  Laenge: "
        + std::to_string(values.Laenge) + ",\n  archimedisch: " + (values.archimedisch ? "true" : "false")
        + ",\n  layout: \"" + values.layout + "\",\n  layoutText: \"" + values.layoutText + "\""
        + ",\n  Width: " + width + ",\n  Height: " + height + ",\n  CenterX: " + std::to_string(values.Width / 2)
        + ",\n  CenterY: " + std::to_string(values.Height / 2) + ",\n  CenterGridX: " + Quoted(values.CenterGridX)
        + ",\n  CenterGridY: " + Quoted(values.CenterGridY) + ",\n  Start: " + Quoted(values.Start)
        + ",\n  LastNumber: " + (values.LastNumber > 0 ? Quoted(values.LastNumber) : std::string("null"))
        + ",\n  numbersText: " + Literal(values.numbersText) + ",\n  CentreNumber: \"" + std::to_string(values.CentreNumber)
        + "\",\n  View: { fields: " + Literal(values.viewText) + ", Abstand: " + std::to_string(values.Abstand)
        + ", Laenge: " + std::to_string(values.Laenge) + ", CenterX: " + Quoted(values.ViewCenterX)
        + ", CenterY: " + Quoted(values.ViewCenterY) + ", Width: " + width + ", Height: " + height + " }\n};\n";
}

std::string ViewerFilesFolder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return (program.parent_path().parent_path() / "share" / "varnik-spirale" / "web").string();
}

void WritePyramidPage(const std::string& folder, const PyramidPageValues& values)
{
    const fs::path source = ViewerFilesFolder();
    std::error_code error;
    if (!fs::is_regular_file(source / "index.html", error)
        || !fs::is_regular_file(source / "openseadragon" / "openseadragon.min.js", error)) {
        throw WriteFailed("the viewer's files are missing in " + source.string()
            + ": install them with scripts/install-deps.sh and build again");
    }
    fs::copy(source, folder, fs::copy_options::recursive, error);
    if (error) {
        throw WriteFailed("cannot copy the viewer into " + folder + ": " + error.message());
    }
    const std::string reason = ReplaceFile(folder + "/pyramid.js", PyramidScript(values));
    if (!reason.empty()) {
        throw WriteFailed("cannot write " + folder + "/pyramid.js: " + reason);
    }
}

} // namespace varnik
