// Writing a banded picture as a PNG file, drawing and compressing on several threads.
#include "posterpng.h"

#include "bandpipeline.h"
#include "pngwriter.h"

namespace varnik {

void WritePosterPng(
    const BandedPicture& picture, OutputSink& sink, int threads, Compression compression, Progress& progress)
{
    threads = picture.ThreadsWithinBudget(threads);
    PngAssembler png(picture.Width(), picture.Height(), compression, picture.PaletteBits());
    if (const std::string legend = LegendText(picture.GetScene().Legend()); !legend.empty()) {
        png.AddText("Description", "Farben der Scheiben:\n" + legend); // the key the window shows beside the picture
    }
    sink.Write(png.Header());
    BandStates states(picture, threads);
    const int bands = picture.Bands();
    RunBands<CompressedBand>(
        bands, threads,
        [&](int band) {
            return states.Draw(band, [&](const TBitmap& pixels) {
                return CompressBand(pixels, compression, band == bands - 1, picture.PaletteBits());
            });
        },
        [&](int band, const CompressedBand& compressed) {
            sink.Write(png.Band(compressed));
            progress.Update(static_cast<double>(band + 1) / bands);
        });
    sink.Write(png.Trailer());
    sink.Finish();
    progress.Finish();
}

} // namespace varnik
