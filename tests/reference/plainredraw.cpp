// The straightforward redraw: the same steps as varnik::Redraw with the plain
// table and drawings.
#include "plaindrawing.h"
#include "redraw.h"

namespace varnik::reference {

TBitmap PlainRedraw(SpiralValues& values, std::string_view spacingText, std::string_view lengthText, bool archimedisch,
    int width, int height)
{
    RedrawState state;
    ReadValues(state, values, spacingText, lengthText, archimedisch);
    PlainFillPrimeTable(state.IsPrime, state.MaxNumber);
    CreateBuffer(state, width, height);
    if (archimedisch) {
        PlainDrawArchimedeanSpiral(state);
    } else {
        PlainDrawSquareSpiral(state);
    }
    return std::move(state.Buffer);
}

} // namespace varnik::reference
