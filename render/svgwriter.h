// Writing the picture as an SVG file: the path as polylines, the discs as circles.
#pragma once

#include "bandedpicture.h"
#include "output.h"
#include "progress.h"

namespace varnik {

// Writes the picture into sink as SVG (WriteSvgDocument), then finishes the
// sink. Throws WriteFailed when writing fails.
void WritePosterSvg(const BandedPicture& picture, OutputSink& sink, Progress& progress);

} // namespace varnik
