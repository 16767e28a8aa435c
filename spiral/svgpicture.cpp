// The picture as an SVG document: the path as polylines, the discs as circles.
#include "svgpicture.h"

#include <algorithm>
#include <cstdio>

#include "places.h"
#include "primebits.h"
#include "redraw.h"

namespace varnik {

namespace {

const char* ColourName(TColor colour)
{
    switch (colour) {
    case clBlue:
        return "#0000ff";
    case clSilver:
        return "#c0c0c0";
    default:
        return "#ff0000";
    }
}

// A pixel's centre: its coordinate and a half (-5 gives -4.5).
void AppendCentre(std::string& out, std::int32_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%.1f", v + 0.5);
    out += text;
}

} // namespace

void WriteSvgDocument(int width, int height, const std::function<void(const FigureSinks&)>& figures,
    const std::function<void(std::string_view)>& write)
{
    std::string out;
    const auto flush = [&](bool always) {
        if (always || out.size() > (1 << 20)) {
            write(out);
            out.clear();
        }
    };
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w
        + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
    out += "<g fill=\"none\" stroke=\"#c0c0c0\" stroke-width=\"1\">\n";
    bool circles = false;
    FigureSinks sinks;
    sinks.polyline = [&](const std::vector<TPoint>& points) {
        out += "<polyline points=\"";
        for (std::size_t i = 0; i < points.size(); ++i) {
            out += i == 0 ? "" : " ";
            AppendCentre(out, points[i].x);
            out += ',';
            AppendCentre(out, points[i].y);
        }
        out += "\"/>\n";
        flush(false);
    };
    sinks.circle = [&](const Circle& c) {
        if (!circles) {
            out += "</g>\n";
            circles = true;
        }
        out += "<circle cx=\"";
        AppendCentre(out, c.centre.x);
        out += "\" cy=\"";
        AppendCentre(out, c.centre.y);
        out += "\" r=\"";
        AppendCentre(out, c.radius);
        out += std::string("\" fill=\"") + ColourName(c.colour) + "\"/>\n";
        flush(false);
    };
    figures(sinks);
    if (!circles) {
        out += "</g>\n";
    }
    out += "</svg>\n";
    flush(true);
}

void WriteSvgPicture(const RedrawState& state, bool archimedisch, int width, int height,
    const std::function<void(std::string_view)>& write)
{
    WriteSvgDocument(
        width, height, [&](const FigureSinks& sinks) { ForEachFigure(state, archimedisch, width, height, sinks); },
        write);
}

std::string SvgPicture(SpiralValues& values, std::string_view spacingText, std::string_view lengthText,
    bool archimedisch, int width, int height, const Marking* marking)
{
    RedrawState state;
    ReadValues(state, values, spacingText, lengthText, archimedisch);
    // The compact table, only as far as the picture shows: the figures read no further.
    const SpiralPicture picture = DescribePicture(state.Abstand, state.Laenge, archimedisch, width, height);
    const TPrimeBits bits(std::min<std::int64_t>(state.MaxNumber, LastVisibleNumber(picture)), 1);
    state.PrimeBits = &bits;
    MarkNumbers(state, marking, archimedisch, width, height);
    std::string svg;
    WriteSvgPicture(state, archimedisch, width, height, [&svg](std::string_view piece) { svg += piece; });
    return svg;
}

} // namespace varnik
