// The straightforward redraw: the same steps as varnik::Redraw with the plain
// table and drawings.
#include "archimedeanspiral.h"
#include "plaindrawing.h"
#include "redraw.h"
#include "squarespiral.h"
#include "strtoint.h"

namespace varnik::reference {

TBitmap PlainRedraw(SpiralValues& values, std::string_view spacingText, std::string_view lengthText, bool archimedisch,
                    int width, int height)
{
    values.Abstand = StrToInt(spacingText);
    values.Laenge = StrToInt(lengthText);
    RedrawState state;
    state.Abstand = values.Abstand;
    state.Laenge = values.Laenge;
    state.MaxNumber = CalcMaxNumber(state.Abstand, state.Laenge);
    if (archimedisch) {
        CheckArchimedeanSpiral(state.Abstand, state.Laenge, state.MaxNumber);
    } else {
        CheckSquareSpiral(state.Abstand, state.Laenge, state.MaxNumber);
    }
    PlainFillPrimeTable(state.IsPrime, state.MaxNumber);
    state.Buffer.SetWidth(width);
    state.Buffer.SetHeight(height);
    state.CenterX = state.Buffer.Width() / 2;
    state.CenterY = state.Buffer.Height() / 2;
    state.Buffer.Canvas.Pen.Color = clSilver;
    state.Buffer.Canvas.Brush.Color = clBlue;
    if (archimedisch) {
        PlainDrawArchimedeanSpiral(state);
    } else {
        PlainDrawSquareSpiral(state);
    }
    return std::move(state.Buffer);
}

} // namespace varnik::reference
