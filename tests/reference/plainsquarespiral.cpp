// The straightforward square spiral: every leg of the line, then every number.
#include "plaindrawing.h"

namespace varnik::reference {

void PlainDrawSquareSpiral(PlainRedrawState& state)
{
    TCanvas& canvas = state.Buffer.Canvas;
    const std::int32_t Abstand = state.Abstand;
    std::int32_t x = 0;
    std::int32_t y = 0;
    const auto pixelX = [&] { return state.CenterX + 2 * x; };
    const auto pixelY = [&] { return state.CenterY - 2 * y; };

    canvas.MoveTo(pixelX(), pixelY());
    std::int32_t a = Abstand;
    canvas.Pen.Style = psSolid;
    do {
        y += a;
        canvas.LineTo(pixelX(), pixelY());
        x += a;
        canvas.LineTo(pixelX(), pixelY());
        a += Abstand;
        y -= a;
        canvas.LineTo(pixelX(), pixelY());
        x -= a;
        canvas.LineTo(pixelX(), pixelY());
        a += Abstand;
    } while (!(a > state.Laenge));

    canvas.Pen.Style = psClear;
    x = 0;
    y = 0;
    std::int32_t Number = 0;
    const auto PlotNext = [&] {
        ++Number;
        if (state.IsPrime[Number]) {
            canvas.Ellipse(pixelX() - Abstand, pixelY() - Abstand, pixelX() + Abstand + 1, pixelY() + Abstand + 1);
        }
    };
    PlotNext();
    const std::int32_t q = state.Laenge / Abstand;
    std::int32_t k = 1;
    do {
        for (std::int32_t step = 0; step < k; ++step) {
            y += Abstand;
            PlotNext();
        }
        for (std::int32_t step = 0; step < k; ++step) {
            x += Abstand;
            PlotNext();
        }
        ++k;
        for (std::int32_t step = 0; step < k; ++step) {
            y -= Abstand;
            PlotNext();
        }
        for (std::int32_t step = 0; step < k; ++step) {
            x -= Abstand;
            PlotNext();
        }
        ++k;
    } while (!(k > q));
}

} // namespace varnik::reference
