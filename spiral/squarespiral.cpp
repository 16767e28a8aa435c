// The square spiral: the numbers wound clockwise on a square grid around 1.
#include "squarespiral.h"

#include <stdexcept>
#include <string>

#include "redraw.h"

namespace varnik {

std::int32_t SquareSpiralRounds(std::int32_t Abstand, std::int32_t Laenge)
{
    const std::int32_t q = Laenge / Abstand;
    return q < 1 ? 1 : 1 + (q - 1) / 2;
}

void CheckSquareSpiral(std::int32_t Abstand, std::int32_t Laenge, std::int32_t MaxNumber)
{
    const std::int64_t rounds = SquareSpiralRounds(Abstand, Laenge);
    const std::int64_t spacing = Abstand;
    const std::string which = "spacing " + std::to_string(Abstand) + " and length " + std::to_string(Laenge);
    // Round k places 8k - 2 numbers after the 1 at the centre.
    const std::int64_t lastNumber = 4 * rounds * rounds + 2 * rounds + 1;
    if (lastNumber > MaxNumber) {
        throw std::invalid_argument(which + " draw the square spiral up to " + std::to_string(lastNumber)
                                    + ", past the prime table's end at " + std::to_string(MaxNumber));
    }
    // The line ends rounds * Abstand grid steps out; a disc adds Abstand + 1 pixels.
    const std::int64_t reach = 2 * rounds * spacing + spacing + 1;
    if (reach > MaxReach) {
        throw std::invalid_argument(which + " reach " + std::to_string(reach) + " pixels from the centre, beyond the limit of "
                                    + std::to_string(MaxReach));
    }
}

void DrawSquareSpiral(RedrawState& state)
{
    TCanvas& canvas = state.Buffer.Canvas;
    const std::int32_t Abstand = state.Abstand;
    std::int32_t x = 0;
    std::int32_t y = 0;
    const auto pixelX = [&] { return state.CenterX + 2 * x; };
    const auto pixelY = [&] { return state.CenterY - 2 * y; };

    // The silver line, leg by leg: up 1, right 1, down 2, left 2, up 3, ... spacings.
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

    // The marks, along the same legs, one number per grid step.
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
    PlotNext(); // 1 at the centre, never prime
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

} // namespace varnik
