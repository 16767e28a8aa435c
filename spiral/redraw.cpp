// One complete redraw: from the two field texts to the finished picture.
#include "redraw.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "archimedeanspiral.h"
#include "places.h"
#include "squarespiral.h"
#include "strtoint.h"

namespace varnik {

std::int32_t CalcMaxNumber(std::int32_t Abstand, std::int32_t Laenge)
{
    if (Abstand < 1) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " is below the minimum of 1");
    }
    if (Laenge < 0) {
        throw std::invalid_argument("length " + std::to_string(Laenge) + " is below the minimum of 0");
    }
    const Extended quotient = static_cast<Extended>(Laenge) / Abstand;
    const Extended product = std::nearbyint((quotient + 2) * (quotient + 2 + 1));
    if (product > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " and length " + std::to_string(Laenge)
            + " need a prime table up to " + std::to_string(static_cast<std::int64_t>(product))
            + ", beyond the limit of " + std::to_string(std::numeric_limits<std::int32_t>::max()));
    }
    return static_cast<std::int32_t>(product);
}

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
