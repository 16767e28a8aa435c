// The viewer beside a picture pyramid: the web page, OpenSeadragon, and the picture's values for the page.
#pragma once

#include <cstdint>
#include <string>

#include "bandedpicture.h"

namespace varnik {

// What the page needs to know of the picture: its title, the view for the
// core's read-out and, for the square spiral, where the grid's numbers lie.
// Grid point (gx, gy), y up, counted from the centre grid point, lies at pixel
// (CenterX + 2 Abstand gx, CenterY - 2 Abstand gy).
struct PyramidPageValues {
    std::int32_t Abstand = 2;
    std::int32_t Laenge = 360;
    bool archimedisch = false;
    std::string layout = "square"; // the layout's name and German menu text, from the core's list
    std::string layoutText = "quadratisch";
    int Width = 0;
    int Height = 0;
    std::int64_t CenterGridX = 0; // the grid point at the centre pixel (a view centred on a number has one)
    std::int64_t CenterGridY = 0;
    std::int64_t Start = 1;      // the number at the spiral's first point
    std::int64_t LastNumber = 1; // the last point the picture places, counted from 1; 0: no end
    std::string numbersText = "Primzahlen"; // the number set as the title names it, with the seed
    std::uint64_t CentreNumber = 1; // the number whose place lies nearest to the centre pixel
    // The view itself, for the page's core: its text form (layout, numbers, start,
    // marking) and the values the text form keeps only within the window's ranges.
    std::string viewText;
    std::int64_t ViewCenterX = 0;
    std::int64_t ViewCenterY = 0;
};

// The values of a picture as the renderer draws it today: the grid's centre at
// the centre pixel, numbers from 1.
PyramidPageValues PageValuesOf(const View& view);

// pyramid.js: the values and the Deep Zoom descriptor as one JavaScript object,
// so the page reads them from file:// too, where it may not load the .dzi.
std::string PyramidScript(const PyramidPageValues& values);

// The folder the viewer's files are installed in: share/varnik-spirale/web
// beside the program's bin folder (in the build tree as after installing).
std::string ViewerFilesFolder();

// Copies the viewer (index.html, its scripts, OpenSeadragon with its images and
// licence) from ViewerFilesFolder() into folder and writes pyramid.js there.
// Throws WriteFailed when the viewer's files are missing or cannot be copied.
void WritePyramidPage(const std::string& folder, const PyramidPageValues& values);
void WritePyramidPage(const std::string& folder, const View& view);

} // namespace varnik
