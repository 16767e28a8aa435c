// One complete redraw: from the two field texts to the finished picture.
#include "redraw.h"

#include <stdexcept>

#include "archimedeanspiral.h"
#include "places.h"
#include "squarespiral.h"
#include "strtoint.h"

namespace varnik {

void ReadValues(RedrawState& state, SpiralValues& values, std::string_view spacingText, std::string_view lengthText,
    bool archimedisch)
{
    values.Abstand = StrToInt(spacingText);
    values.Laenge = StrToInt(lengthText);
    state.Abstand = values.Abstand;
    state.Laenge = values.Laenge;
    state.MaxNumber = CalcMaxNumber(state.Abstand, state.Laenge);
    if (archimedisch) {
        CheckArchimedeanSpiral(state.Abstand, state.Laenge, state.MaxNumber);
    } else {
        CheckSquareSpiral(state.Abstand, state.Laenge, state.MaxNumber);
    }
}

void CreateBuffer(RedrawState& state, int width, int height)
{
    state.Buffer.SetWidth(width);
    state.Buffer.SetHeight(height);
    state.CenterX = state.Buffer.Width() / 2;
    state.CenterY = state.Buffer.Height() / 2;
    state.Buffer.Canvas.Pen.Color = clSilver;
    state.Buffer.Canvas.Brush.Color = clBlue;
}

void MarkNumbers(RedrawState& state, const Marking* marking, bool archimedisch, int width, int height)
{
    state.Marked.reset();
    if (marking != nullptr) {
        const SpiralPicture picture = DescribePicture(state.Abstand, state.Laenge, archimedisch, width, height);
        state.Marked = std::make_shared<const std::vector<std::int64_t>>(
            MarkedNumbers(*marking, picture.FirstNumber, LastVisibleNumber(picture)));
    }
}

void CreateBand(RedrawState& state, int pictureWidth, int pictureHeight, int top, int bandHeight)
{
    if (state.Buffer.HasImage() && state.Buffer.Width() == pictureWidth && state.Buffer.Height() == bandHeight) {
        state.Buffer.Clear(); // a fresh white image in the last band's memory
    } else {
        state.Buffer = TBitmap(MaxBandSide);
    }
    CreateBuffer(state, pictureWidth, bandHeight);
    state.CenterY = pictureHeight / 2;
    state.Top = top;
}

void DrawSpiral(RedrawState& state, bool archimedisch)
{
    if (archimedisch) {
        DrawArchimedeanSpiral(state);
    } else {
        DrawSquareSpiral(state);
    }
}

TBitmap Redraw(SpiralValues& values, std::string_view spacingText, std::string_view lengthText, bool archimedisch,
    int width, int height, const Marking* marking)
{
    RedrawState state;
    ReadValues(state, values, spacingText, lengthText, archimedisch);
    FillPrimeTable(state.IsPrime, state.MaxNumber);
    CreateBuffer(state, width, height);
    MarkNumbers(state, marking, archimedisch, width, height);
    DrawSpiral(state, archimedisch);
    return std::move(state.Buffer);
}

} // namespace varnik
