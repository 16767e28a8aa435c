// A view: what a picture shows, and the steps of exploring it.
#include "view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bitmap.h"
#include "hexlayout.h"
#include "intdiv.h"
#include "numbertext.h"
#include "planepaths.h"
#include "spirallimits.h"
#include "squareview.h"
#include "strtoint.h"

namespace varnik {

std::int32_t MaxNumberOf(const View& view)
{
    return view.Laenge ? InfoOf(view.layout).maxNumber(view.Abstand, *view.Laenge) : 0;
}

PathValues PathValuesOf(const View& view, bool aboutSpiralCentre)
{
    PathValues values;
    values.Abstand = view.Abstand;
    values.Laenge = view.Laenge.value_or(0);
    values.endless = !view.Laenge;
    values.MaxNumber = MaxNumberOf(view);
    if (!aboutSpiralCentre) {
        values.CenterX = view.Width / 2 - view.CenterX;
        values.CenterY = view.Height / 2 - view.CenterY;
    }
    return values;
}

std::unique_ptr<PlanePath> PathOf(const View& view, NumberAngles& angles, bool aboutSpiralCentre)
{
    return MakePlanePath(view.layout, PathValuesOf(view, aboutSpiralCentre), angles);
}

namespace {

std::string Coordinates(std::int64_t x, std::int64_t y) { return std::to_string(x) + ", " + std::to_string(y); }

bool InRange(std::int32_t value, SpinRange range) { return value >= range.minimum && value <= range.maximum; }

// A lattice without end: its farthest ring a pixel of the view can show must stay
// within the rings whose numbers every sum and product of the drawing holds.
std::optional<ViewProblem> EndlessProblem(const View& view, Lattice lattice)
{
    if (view.Abstand > MaxViewSpacing) {
        return ViewProblem{"spacing " + std::to_string(view.Abstand) + " is not from 1 to "
                + std::to_string(MaxViewSpacing) + " for a spiral without end",
            "Der Abstand geht ohne Ende bis " + std::to_string(MaxViewSpacing)};
    }
    std::int64_t ring = 0;
    std::int64_t limit = 0;
    if (lattice == Lattice::Square) {
        const GridRange range = ViewGridRange(
            {view.Abstand, view.Start, view.CenterX, view.CenterY, view.Width, view.Height}, 0, view.Height);
        ring = std::max({std::llabs(range.firstX), std::llabs(range.lastX), std::llabs(range.firstY),
            std::llabs(range.lastY)});
        limit = MaxViewRing;
    } else {
        // The farthest pixel of the view from the spiral's centre, and a disc beyond.
        const double x = static_cast<double>(std::max(std::llabs(view.CenterX - view.Width / 2),
            std::llabs(view.CenterX + (view.Width - 1 - view.Width / 2))));
        const double y = static_cast<double>(std::max(std::llabs(view.CenterY - view.Height / 2),
            std::llabs(view.CenterY + (view.Height - 1 - view.Height / 2))));
        ring = static_cast<std::int64_t>((std::hypot(x, y) + 2 * view.Abstand) / (std::sqrt(3.0) * view.Abstand)) + 1;
        limit = HexPath::MaxHexRing;
    }
    if (ring > limit) {
        return ViewProblem{"the view reaches ring " + std::to_string(ring) + " of the "
                + (lattice == Lattice::Square ? "grid" : "lattice") + ", beyond the limit of " + std::to_string(limit),
            "Weiter reicht die Spirale nicht"};
    }
    return std::nullopt;
}

ViewStep Checked(View view)
{
    if (std::optional<ViewProblem> problem = ProblemOf(view)) {
        return {std::nullopt, std::move(*problem)};
    }
    return {std::move(view), {}};
}

View ViewOf(ViewStep step)
{
    if (!step.view) {
        throw ViewLimit(step.problem.english, step.problem.german);
    }
    return std::move(*step.view);
}

} // namespace

std::optional<ViewProblem> ProblemOf(const View& view)
{
    if (view.Width < 0 || view.Height < 0 || view.Width > MaxBandSide || view.Height > MaxBandSide) {
        return ViewProblem{"the size " + std::to_string(view.Width) + "x" + std::to_string(view.Height)
                + " is not within 0 to " + std::to_string(MaxBandSide) + " pixels a side",
            "Das Bild ist zu groß"};
    }
    if (view.Abstand < 1) {
        return ViewProblem{"spacing " + std::to_string(view.Abstand) + " is below the minimum of 1",
            "Der Abstand ist mindestens 1"};
    }
    if (view.Start < 1 || view.Start > MaxViewNumber) {
        return ViewProblem{
            "start " + std::to_string(view.Start) + " is not between 1 and " + std::to_string(MaxViewNumber),
            "Die Startzahl geht von 1 bis " + GermanNumber(MaxViewNumber)};
    }
    if (view.marking && view.marking->kind == Marking::Kind::Line && view.marking->through < 1) {
        return ViewProblem{"a line passes through a number from 1 on", "Eine Linie geht durch eine Zahl ab 1"};
    }
    const LayoutInfo& info = InfoOf(view.layout);
    if (!view.Laenge) {
        if (!info.lattice) {
            return ViewProblem{"the " + std::string(info.name) + " layout has an end: it needs a length",
                "Diese Spirale hat ein Ende: sie braucht eine Länge"};
        }
        return EndlessProblem(view, *info.lattice);
    }
    if (!InRange(view.Abstand, SpacingRange) || !InRange(*view.Laenge, LengthRange)) {
        // Beyond the window's ranges the layout's own check decides, as the redraw's does.
        info.check(view.Abstand, *view.Laenge, info.maxNumber(view.Abstand, *view.Laenge));
    }
    NumberAngles none; // the reach is bounded without angles
    const double reach = PathOf(view, none, true)->Reach();
    if (static_cast<double>(std::llabs(view.CenterX)) > reach || static_cast<double>(std::llabs(view.CenterY)) > reach) {
        const auto pixels = static_cast<std::int64_t>(reach);
        return ViewProblem{"the centre " + Coordinates(view.CenterX, view.CenterY) + " lies beyond the picture's reach of "
                + std::to_string(pixels) + " pixels",
            "Das Bild reicht nur " + GermanNumber(pixels) + " Pixel weit"};
    }
    return std::nullopt;
}

void CheckView(const View& view)
{
    if (view.Laenge && view.Abstand >= 1) {
        // A spacing or length the picture is not defined for, named as the redraw names it.
        const LayoutInfo& info = InfoOf(view.layout);
        info.check(view.Abstand, *view.Laenge, info.maxNumber(view.Abstand, *view.Laenge));
    }
    if (const std::optional<ViewProblem> problem = ProblemOf(view)) {
        throw ViewLimit(problem->english, problem->german);
    }
}

ViewStep TryMoved(const View& view, std::int64_t dx, std::int64_t dy)
{
    View moved = view;
    moved.CenterX -= dx;
    moved.CenterY -= dy;
    return Checked(std::move(moved));
}

View Moved(const View& view, std::int64_t dx, std::int64_t dy) { return ViewOf(TryMoved(view, dx, dy)); }

std::uint64_t LastNumberOf(const View& view)
{
    if (!view.Laenge) {
        return std::max(MaxViewNumber, view.Start);
    }
    NumberAngles angles;
    return view.Start - 1 + static_cast<std::uint64_t>(PathOf(view, angles, true)->LastNumber());
}

ViewStep TryCentredOn(const View& view, std::uint64_t number)
{
    NumberAngles angles;
    const std::unique_ptr<PlanePath> path = PathOf(view, angles, true);
    const std::uint64_t offset = view.Start - 1;
    const auto first = offset + static_cast<std::uint64_t>(path->FirstNumber());
    if (number < first) {
        return {std::nullopt,
            {std::to_string(number) + " lies before the start " + std::to_string(first),
                "Die Spirale beginnt erst bei " + GermanNumber(first)}};
    }
    const std::uint64_t last = LastNumberOf(view);
    if (number > last) {
        return {std::nullopt,
            {std::to_string(number) + " lies beyond the last number " + std::to_string(last),
                "Die Spirale reicht nur bis " + GermanNumber(last)}};
    }
    const Place place = path->PlaceOf(static_cast<std::int64_t>(number - offset));
    View centred = view;
    centred.CenterX = place.x;
    centred.CenterY = place.y;
    return Checked(std::move(centred));
}

View CentredOn(const View& view, std::uint64_t number) { return ViewOf(TryCentredOn(view, number)); }

ViewStep TryStartedAt(const View& view, std::uint64_t number)
{
    View started = view;
    started.Start = number;
    started.CenterX = 0;
    started.CenterY = 0;
    return Checked(std::move(started));
}

View StartedAt(const View& view, std::uint64_t number) { return ViewOf(TryStartedAt(view, number)); }

ViewStep TryZoomed(const View& view, int x, int y, std::int32_t Abstand)
{
    NumberAngles angles;
    const std::optional<NumberAtPixel> under = PathOf(view, angles)->NumberAt(x, y);
    View zoomed = view;
    zoomed.Abstand = Abstand;
    const std::int64_t offX = x - view.Width / 2; // the pixel from the picture's centre
    const std::int64_t offY = y - view.Height / 2;
    if (under) {
        const Place place = PathOf(zoomed, angles, true)->PlaceOf(under->Number);
        zoomed.CenterX = place.x - offX;
        zoomed.CenterY = place.y - offY;
    } else {
        // The spiral's point under the pixel, scaled with the spacing about its centre.
        const auto scaled = [&](std::int64_t at) {
            return FloorDiv(2 * at * Abstand + view.Abstand, 2 * std::int64_t{view.Abstand});
        };
        zoomed.CenterX = scaled(view.CenterX + offX) - offX;
        zoomed.CenterY = scaled(view.CenterY + offY) - offY;
    }
    return Checked(std::move(zoomed));
}

View Zoomed(const View& view, int x, int y, std::int32_t Abstand) { return ViewOf(TryZoomed(view, x, y, Abstand)); }

View ReturnedToCentre(const View& view)
{
    View centred = view;
    centred.CenterX = 0;
    centred.CenterY = 0;
    return centred;
}

namespace {

// A bounded view whose centre lies beyond its reach shows its spiral's centre,
// where that can be drawn.
View InReach(View view)
{
    if (!view.Laenge || (view.CenterX == 0 && view.CenterY == 0) || !ProblemOf(view)) {
        return view;
    }
    View centred = ReturnedToCentre(view);
    return ProblemOf(centred) ? view : centred;
}

} // namespace

View WithSpacing(const View& view, std::int32_t Abstand)
{
    View next = view;
    next.Abstand = Abstand;
    return InReach(std::move(next));
}

View WithLength(const View& view, std::optional<std::int32_t> Laenge)
{
    View next = view;
    next.Laenge = Laenge;
    return InReach(std::move(next));
}

View WithLayout(const View& view, Layout layout, std::optional<std::int32_t> Laenge)
{
    const std::optional<CentreNumber> centre = NumberNearCentre(view);
    View next = ReturnedToCentre(view);
    next.layout = layout;
    next.Laenge = Laenge;
    if (next.marking && next.marking->kind == Marking::Kind::Line && !LineLattice(*next.marking, layout.Id())) {
        next.marking.reset(); // a line with nothing to follow on this layout
    }
    if (centre) {
        if (ViewStep centred = TryCentredOn(next, centre->number); centred.view) {
            return std::move(*centred.view);
        }
    }
    return next;
}

View WithLayout(const View& view, Layout layout)
{
    return WithLayout(view, layout, view.Laenge || InfoOf(layout).lattice ? view.Laenge : DefaultLength);
}

View WithNumbers(const View& view, const Numbers& numbers)
{
    View next = view;
    next.numbers = numbers;
    return next;
}

View WithMarking(const View& view, std::optional<Marking> marking)
{
    View next = view;
    next.marking = std::move(marking);
    return next;
}

View WithSize(const View& view, int width, int height)
{
    View next = view;
    next.Width = width;
    next.Height = height;
    return next;
}

std::int32_t SteppedSpacing(std::int32_t Abstand, int direction)
{
    return std::clamp(Abstand + direction * SpacingRange.increment, SpacingRange.minimum, SpacingRange.maximum);
}

ViewStep TryZoomedBy(const View& view, int x, int y, int direction)
{
    const std::int32_t next = SteppedSpacing(view.Abstand, direction);
    if (next == view.Abstand) {
        return {std::nullopt,
            {"spacing " + std::to_string(next) + " is the end of the range " + std::to_string(SpacingRange.minimum)
                    + " to " + std::to_string(SpacingRange.maximum),
                "Der Abstand geht von " + std::to_string(SpacingRange.minimum) + " bis "
                    + std::to_string(SpacingRange.maximum)}};
    }
    return TryZoomed(view, x, y, next);
}

void ReadFields(View& view, std::string_view spacingText, std::string_view lengthText)
{
    view = WithSpacing(view, StrToInt(spacingText));
    const std::int32_t Laenge = StrToInt(lengthText);
    if (view.Laenge) {
        view = WithLength(view, Laenge);
    }
}

std::optional<CentreNumber> NumberNearCentre(const View& view)
{
    NumberAngles angles;
    const std::unique_ptr<PlanePath> path = PathOf(view, angles, true);
    const std::optional<std::int64_t> n = path->NearestNumber(view.CenterX, view.CenterY);
    if (!n) {
        return std::nullopt;
    }
    const Place place = path->PlaceOf(*n);
    return CentreNumber{view.Start - 1 + static_cast<std::uint64_t>(*n), view.CenterX - place.x, view.CenterY - place.y};
}

} // namespace varnik
