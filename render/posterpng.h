// Writing a banded picture as a PNG file, drawing and compressing on several threads.
#pragma once

#include "bandedpicture.h"
#include "deflatepiece.h"
#include "output.h"
#include "progress.h"

namespace varnik {

// Draws and compresses the bands on threads threads (as many as fit in
// BandedPicture::BandMemoryBudget) and writes the PNG file into
// sink band by band, in order, as each is done; then finishes the sink. The file
// is the same for every count of threads. Throws WriteFailed when writing fails.
void WritePosterPng(
    const BandedPicture& picture, OutputSink& sink, int threads, Compression compression, Progress& progress);

} // namespace varnik
