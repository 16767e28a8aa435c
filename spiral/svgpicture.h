// The picture as an SVG document: the path as polylines, the discs as circles.
// One writer for the renderer's posters and the window's "Bild speichern unter".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "marking.h"
#include "redrawstate.h"
#include "spiralfigures.h"

namespace varnik {

// Hands an SVG document of width x height to write, in pieces of about 1 MB:
// its size as the viewBox, a white background, then the figures that figures
// hands to the sinks it is given: the silver path as polylines through the
// centres of the pixels the drawing joins, each disc as a circle centred on the
// centre of its pixel with the disc's radius plus one half.
void WriteSvgDocument(int width, int height, const std::function<void(const FigureSinks&)>& figures,
    const std::function<void(std::string_view)>& write);

// The document of the picture that state's values, table and marks draw at
// width x height (ForEachFigure).
void WriteSvgPicture(const RedrawState& state, bool archimedisch, int width, int height,
    const std::function<void(std::string_view)>& write);

// The whole document for the picture Redraw draws from the two field texts at
// width x height with marking, byte for byte what varnik-render writes for the
// same values and size. Reads the values into values as Redraw does and throws
// as Redraw does.
std::string SvgPicture(SpiralValues& values, std::string_view spacingText, std::string_view lengthText,
    bool archimedisch, int width, int height, const Marking* marking = nullptr);

} // namespace varnik
