// Writing the picture as an SVG file: the path as polylines, the discs as circles.
#pragma once

#include "bandedpicture.h"
#include "output.h"
#include "progress.h"

namespace varnik {

// Writes the picture into sink as SVG: its size as the viewBox, a white
// background, the silver path as polylines through the centres of the pixels
// the drawing joins, and each disc that touches the picture as a circle centred
// on the centre of its pixel with the disc's radius plus one half; then finishes
// the sink. Throws WriteFailed when writing fails.
void WritePosterSvg(const BandedPicture& picture, OutputSink& sink, Progress& progress);

} // namespace varnik
