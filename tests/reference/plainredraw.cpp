// The straightforward redraw: its steps one after another, with the
// plain table and drawings.
#include "plaindrawing.h"
#include "planepaths.h"
#include "strtoint.h"

namespace varnik::reference {

TBitmap PlainRedraw(PlainValues& values, std::string_view spacingText, std::string_view lengthText, bool archimedisch,
    int width, int height)
{
    PlainRedrawState state;
    values.Abstand = StrToInt(spacingText);
    values.Laenge = StrToInt(lengthText);
    state.Abstand = values.Abstand;
    state.Laenge = values.Laenge;
    const LayoutInfo& layout = InfoOf(Layout(archimedisch));
    state.MaxNumber = layout.maxNumber(state.Abstand, state.Laenge);
    layout.check(state.Abstand, state.Laenge, state.MaxNumber);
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
