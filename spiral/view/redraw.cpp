// One complete redraw: from the two field texts to the finished picture.
#include "redraw.h"

#include <stdexcept>

#include "archimedeanspiral.h"
#include "pathpainter.h"
#include "places.h"
#include "planepaths.h"
#include "squarespiral.h"
#include "strtoint.h"

namespace varnik {

void ReadValues(
    RedrawState& state, SpiralValues& values, std::string_view spacingText, std::string_view lengthText, Layout layout)
{
    values.Abstand = StrToInt(spacingText);
    values.Laenge = StrToInt(lengthText);
    state.Abstand = values.Abstand;
    state.Laenge = values.Laenge;
    state.MaxNumber = InfoOf(layout).maxNumber(state.Abstand, state.Laenge);
    CheckLayout(state.Abstand, state.Laenge, state.MaxNumber, layout);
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

void MarkNumbers(RedrawState& state, const Marking* marking, Layout layout, int width, int height)
{
    state.Marked.reset();
    if (marking != nullptr) {
        const SpiralPicture picture = DescribePicture(state.Abstand, state.Laenge, layout, width, height);
        state.Marked = std::make_shared<const std::vector<std::int64_t>>(MarkedNumbersIn(picture, *marking));
    }
}

void ChooseNumbers(RedrawState& state, const Numbers& numbers, Layout layout, int width, int height, int threads)
{
    state.Classes.reset();
    if (numbers.set != NumberSetId::Primes) {
        const SpiralPicture picture = DescribePicture(state.Abstand, state.Laenge, layout, width, height);
        state.Classes = std::make_shared<const NumberClasses>(
            MakeNumberSet(numbers)->ClassesUpTo(LastVisibleNumber(picture), threads));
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

void DrawSpiral(RedrawState& state, Layout layout)
{
    switch (layout.Id()) {
    case LayoutId::Square:
        DrawSquareSpiral(state);
        break;
    case LayoutId::Archimedean:
        DrawArchimedeanSpiral(state);
        break;
    default: {
        NumberAngles none; // read by the Archimedean spiral alone
        const std::unique_ptr<PlanePath> path
            = MakePlanePath(layout, {state.Abstand, state.Laenge, false, state.MaxNumber, state.CenterX, state.CenterY}, none);
        PaintPlanePath(state, *path);
        break;
    }
    }
}

TBitmap Redraw(SpiralValues& values, std::string_view spacingText, std::string_view lengthText, Layout layout,
    int width, int height, const Marking* marking, const Numbers& numbers)
{
    RedrawState state;
    ReadValues(state, values, spacingText, lengthText, layout);
    FillPrimeTable(state.IsPrime, state.MaxNumber);
    CreateBuffer(state, width, height);
    MarkNumbers(state, marking, layout, width, height);
    ChooseNumbers(state, numbers, layout, width, height);
    DrawSpiral(state, layout);
    return std::move(state.Buffer);
}

} // namespace varnik
