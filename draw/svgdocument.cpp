// Figures as an SVG document.
#include "svgdocument.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace varnik {

namespace {

// #rrggbb, lower case.
std::string ColourName(TColor colour)
{
    char text[8];
    // The mask drops the top byte, so 0xFFE69F00 gives #e69f00: seven characters and the
    // terminator fill text exactly.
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

// Text as XML character data.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // Each source character is replaced once, so the & of an inserted entity is not escaped
        // again. Quotes stay as they are, which is valid in element content but not within an
        // attribute.
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    return out;
}

// The key to the discs' colours: a white box with a silver frame, a row per
// colour of 16 pixels in a 12-pixel sans-serif font.
std::string LegendGroup(std::span<const std::pair<TColor, std::string>> legend)
{
    std::size_t longest = 0;
    for (const auto& entry : legend) {
        longest = std::max(longest, entry.second.size());
    }
    // The longest entry counts in bytes, so a multi-byte letter only widens the box. Ten letters
    // give 98: the box runs from 4 to 102, the words from 24 to about 94.
    const int width = 28 + static_cast<int>(longest) * 7; // about 7 pixels a letter
    const int height = 6 + 16 * static_cast<int>(legend.size());
    std::string out = "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out += "<rect x=\"4\" y=\"4\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
        + "\" fill=\"#ffffff\" fill-opacity=\"0.86\" stroke=\"#c0c0c0\"/>\n";
    int y = 8;
    for (const auto& [colour, words] : legend) {
        out += "<rect x=\"9\" y=\"" + std::to_string(y + 2) + "\" width=\"10\" height=\"10\" fill=\""
            + ColourName(colour) + "\"/><text x=\"24\" y=\"" + std::to_string(y + 11) + "\">" + Escaped(words)
            + "</text>\n";
        y += 16;
    }
    return out + "</g>\n";
}

} // namespace

void PolylineRun::Add(TPoint point)
{
    pending_.push_back(point);
    ++count_;
    // Kept apart from pending_, which is empty right after a full piece while Back() must still
    // answer.
    last_ = point;
    if (pending_.size() >= PieceSize) {
        // Whether more points follow is not known yet, so a full piece never ends the run; after
        // exactly 4096 points Finish() ends it with an empty piece.
        sinks_.polyline(pending_, false);
        pending_.clear();
    }
}

void PolylineRun::Finish()
{
    // A single point is still pending here, as PieceSize is above 1, so no sink has seen the run
    // that is dropped.
    if (count_ >= 2) {
        sinks_.polyline(pending_, true);
    }
    pending_.clear();
    count_ = 0;
}

void WriteSvgDocument(int width, int height, const std::function<void(const FigureSinks&)>& figures,
    const std::function<void(std::string_view)>& write, std::span<const std::pair<TColor, std::string>> legend)
{
    std::string out;
    // The view handed to write points into out and is valid only during that call, because out is
    // cleared and refilled.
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
    // Kept between calls, so a further piece extends the same points attribute, and an empty last
    // piece merely closes it.
    bool inRun = false; // within a polyline's points
    FigureSinks sinks;
    sinks.polyline = [&](const std::vector<TPoint>& points, bool ends) {
        for (const TPoint& point : points) {
            out += inRun ? " " : "<polyline points=\"";
            inRun = true;
            AppendCentre(out, point.x);
            out += ',';
            AppendCentre(out, point.y);
        }
        if (ends) {
            out += "\"/>\n";
            inRun = false;
        }
        flush(false);
    };
    sinks.circle = [&](const Circle& c) {
        // The first circle closes the path's group, or the discs would inherit its silver stroke.
        // All polylines must therefore come, and be ended, before it: a later one would have no
        // stroke.
        if (!circles) {
            out += "</g>\n";
            circles = true;
        }
        out += "<circle cx=\"";
        AppendCentre(out, c.centre.x);
        out += "\" cy=\"";
        AppendCentre(out, c.centre.y);
        out += "\" r=\"";
        // The helper's added half serves the radius too: 5 becomes 5.5.
        AppendCentre(out, c.radius);
        out += "\" fill=\"" + ColourName(c.colour) + "\"/>\n";
        flush(false);
    };
    figures(sinks);
    // Without a circle the path's group is still open here.
    if (!circles) {
        out += "</g>\n";
    }
    if (!legend.empty()) {
        // SVG paints in document order, so coming last puts the legend on top.
        out += LegendGroup(legend);
    }
    out += "</svg>\n";
    // Sends whatever is left below the threshold, which for a small picture is the whole document.
    flush(true);
}

} // namespace varnik
