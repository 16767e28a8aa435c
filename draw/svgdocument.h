// Figures as an SVG document: polylines and circles on a white background, for
// the renderer's posters and the window's "Bild speichern unter" alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
    // A run of the path whose every line can touch the picture, at least two
    // points in all, handed in pieces (PolylineRun) so that no run is held whole
    // however long it is: each piece goes on from the one before, and ends says
    // whether the run ends with it (the last piece may then be empty).
    std::function<void(const std::vector<TPoint>& points, bool ends)> polyline;
    // A disc that touches the picture, in drawing order: the discs, then the red marks.
    std::function<void(const Circle&)> circle;
};

// The points of one run of the path on their way to sinks.polyline: they go out
// in pieces of at most PieceSize points, so that a run across a picture of any
// size is never held whole; a run of fewer than two points goes nowhere.
class PolylineRun {
public:
    static constexpr std::size_t PieceSize = 4096;

    explicit PolylineRun(const FigureSinks& sinks) : sinks_(sinks) { }

    bool Empty() const { return count_ == 0; }
    TPoint Back() const { return last_; } // the run's last point, when not Empty
    void Add(TPoint point);
    // Ends the run; the next point starts a new one. Never from a destructor: a
    // sink may throw (out of memory, a full disk).
    void Finish();

private:
    const FigureSinks& sinks_;
    std::vector<TPoint> pending_; // the points not handed on yet
    std::size_t count_ = 0;       // the run's points, handed on or pending
    TPoint last_;
};

// Hands an SVG document of width x height to write, in pieces of about 1 MB:
// its size as the viewBox, a white background, then the figures that figures
// hands to the sinks it is given: the silver path as polylines through the
// centres of the pixels the drawing joins, each disc as a circle centred on the
// centre of its pixel with the disc's radius plus one half, in its colour.
// A legend, when given (the discs' colours with a German word each), goes over
// the figures in the top left corner, as the window shows it: a small key of a
// coloured square and the words per colour.
void WriteSvgDocument(int width, int height, const std::function<void(const FigureSinks&)>& figures,
    const std::function<void(std::string_view)>& write, std::span<const std::pair<TColor, std::string>> legend = {});

} // namespace varnik
