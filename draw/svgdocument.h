// Figures as an SVG document: polylines and circles on a white background, for
// the renderer's posters and the window's "Bild speichern unter" alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "color.h"
#include "point.h"

namespace varnik {

struct Circle {
    TPoint centre; // the pixel the disc is centred on
    std::int32_t radius;
    TColor colour;
};

struct FigureSinks {
    // A run of the path whose every line can touch the picture; at least two points.
    std::function<void(const std::vector<TPoint>&)> polyline;
    // A disc that touches the picture, in drawing order: the discs, then the red marks.
    std::function<void(const Circle&)> circle;
};

// Hands an SVG document of width x height to write, in pieces of about 1 MB:
// its size as the viewBox, a white background, then the figures that figures
// hands to the sinks it is given: the silver path as polylines through the
// centres of the pixels the drawing joins, each disc as a circle centred on the
// centre of its pixel with the disc's radius plus one half, in its colour.
void WriteSvgDocument(int width, int height, const std::function<void(const FigureSinks&)>& figures,
    const std::function<void(std::string_view)>& write);

} // namespace varnik
