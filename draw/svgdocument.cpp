// Figures as an SVG document.
#include "svgdocument.h"

#include <cstdio>
#include <string>

namespace varnik {

namespace {

// #rrggbb, lower case.
std::string ColourName(TColor colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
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
        out += "\" fill=\"" + ColourName(c.colour) + "\"/>\n";
        flush(false);
    };
    figures(sinks);
    if (!circles) {
        out += "</g>\n";
    }
    out += "</svg>\n";
    flush(true);
}

} // namespace varnik
