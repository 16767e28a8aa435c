// Writing the picture as an SVG file: the path as polylines, the discs as circles.
#include "svgwriter.h"

#include "svgpicture.h"

namespace varnik {

void WritePosterSvg(const BandedPicture& picture, OutputSink& sink, Progress& progress)
{
    const RedrawState state = picture.WorkerState();
    WriteSvgDocument(
        picture.Width(), picture.Height(),
        [&](const FigureSinks& sinks) {
            if (picture.View()) {
                ForEachViewFigure(*picture.View(), picture.ViewMarking(), sinks);
            } else {
                ForEachFigure(state, picture.GetLayout(), picture.Width(), picture.Height(), sinks);
            }
        },
        [&sink](std::string_view piece) { sink.Write(piece); });
    sink.Finish();
    progress.Finish();
}

} // namespace varnik
