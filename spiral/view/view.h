// A view: what a picture shows, the one description that the window, the
// renderer, the pyramid page and the browser page all hold, and the steps of
// exploring it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "layout.h"
#include "marking.h"
#include "numberangles.h"
#include "numberset.h"

namespace varnik {

// The largest spacing a view without end takes: its grid then stays far within
// 64-bit pixels.
inline constexpr std::int32_t MaxViewSpacing = 1000;

// The ranges of the window's spin buttons (its form holds them too), which the
// page's controls and address keep as well.
struct SpinRange {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t increment;
};
inline constexpr SpinRange SpacingRange{2, 20, 1};
inline constexpr SpinRange LengthRange{100, 2500, 10};
// The length of the window's first picture (the field "Länge" at start): a
// view's length where none is given and its layout needs one.
inline constexpr std::int32_t DefaultLength = 360;

struct View {
    Layout layout = LayoutId::Square;
    Numbers numbers;         // the set shown as discs, with its seed
    std::uint64_t Start = 1; // the number at the spiral's centre: n lies at the place of n - Start + 1
    std::int32_t Abstand = 2;
    // The length that bounds the picture, as the field "Länge" does; none: the
    // spiral goes on without end (a lattice only).
    std::optional<std::int32_t> Laenge = DefaultLength;
    // The spiral's pixel that the picture's centre pixel (Width div 2, Height div 2)
    // shows, counted from the spiral's centre, x to the right and y downward: 0, 0
    // puts the spiral's centre there, as the window first does.
    std::int64_t CenterX = 0;
    std::int64_t CenterY = 0;
    int Width = 0;
    int Height = 0;
    std::optional<Marking> marking;
    friend bool operator==(const View&, const View&) = default;
};

// A limit a view, or a step of exploring one, goes beyond: in English for the
// renderer, in German for the window and the page.
struct ViewProblem {
    std::string english;
    std::string german;
};

// The same thrown: what() in English, German() in German.
class ViewLimit : public std::invalid_argument {
public:
    ViewLimit(const std::string& english, std::string german)
        : std::invalid_argument(english), german_(std::move(german))
    {
    }
    const std::string& German() const { return german_; }

private:
    std::string german_;
};

// The highest number the prime table of a bounded view covers (its layout's
// maxNumber: CalcMaxNumber on the square and Archimedean spirals); 0
// without end.
std::int32_t MaxNumberOf(const View& view);

// What places the view's numbers in its picture: the spiral's centre lies at the
// picture pixel (Width div 2 - CenterX, Height div 2 - CenterY). With
// aboutSpiralCentre, at pixel (0, 0) instead: the places of the spiral itself.
PathValues PathValuesOf(const View& view, bool aboutSpiralCentre = false);
std::unique_ptr<PlanePath> PathOf(const View& view, NumberAngles& angles, bool aboutSpiralCentre = false);

// Throws when the view cannot be drawn: std::invalid_argument naming the value and
// the limit for a spacing, length or size the picture is not defined for, as the
// redraw does; ViewLimit for a start beyond 10^18, a length missing on a layout
// without a lattice, or a centre beyond what the layout reaches (a bounded
// picture's reach; a lattice without end, its farthest ring).
void CheckView(const View& view);
// The same without throwing, for a caller that cannot catch (the WebAssembly
// core): nothing when the view can be drawn, else what is wrong. For the values
// of the window's ranges (spacing and length as its spin buttons give them) it
// throws nothing; beyond them, what the layout's own check throws.
std::optional<ViewProblem> ProblemOf(const View& view);

// A step of exploring: the view it leads to, or the problem that refused it.
struct ViewStep {
    std::optional<View> view;
    ViewProblem problem;
};

// The steps of exploring: each returns the view changed, or throws ViewLimit
// when the new view would go beyond a limit (and std::invalid_argument as
// CheckView does). Each has a Try form that throws nothing (as ProblemOf).
// The picture follows the pointer by (dx, dy) pixels, right and down.
View Moved(const View& view, std::int64_t dx, std::int64_t dy);
ViewStep TryMoved(const View& view, std::int64_t dx, std::int64_t dy);
// The last number a view can go to: its bounded picture's last, or without end 10^18.
std::uint64_t LastNumberOf(const View& view);
// Gehe zu: number at the picture's centre; refused in German before the start
// ("Die Spirale beginnt erst bei …") and beyond the layout's last number or 10^18
// ("Die Spirale reicht nur bis …").
View CentredOn(const View& view, std::uint64_t number);
ViewStep TryCentredOn(const View& view, std::uint64_t number);
// Startzahl: the spiral starts at number, which stands at the picture's centre.
View StartedAt(const View& view, std::uint64_t number);
ViewStep TryStartedAt(const View& view, std::uint64_t number);
// A new spacing with the number under pixel (x, y) staying there (or, where no
// number lies, the spiral's point under it).
View Zoomed(const View& view, int x, int y, std::int32_t Abstand);
ViewStep TryZoomed(const View& view, int x, int y, std::int32_t Abstand);
// Zur Mitte: the spiral's centre at the picture's centre again.
View ReturnedToCentre(const View& view);

// The steps of changing what a view shows, which the window's fields, check
// box and menus and the page's controls take. Each returns the view changed and
// throws nothing of its own (ProblemOf may, beyond the window's ranges): a value
// the picture is not defined for is named by CheckView when it is drawn.
//
// Abstand: the spacing. A bounded view whose centre the new spacing no longer
// reaches shows its spiral's centre, where that can be drawn.
View WithSpacing(const View& view, std::int32_t Abstand);
// Länge: the length that bounds the picture, or none: without end (a lattice
// only). A bounded view whose centre the new length no longer reaches shows its
// spiral's centre, where that can be drawn.
View WithLength(const View& view, std::optional<std::int32_t> Laenge);
// Spirale: the view on layout at length Laenge; the number that stood nearest
// to the picture's centre stands at the centre again where the new layout
// reaches it, else the new spiral's centre does. A line marking with nothing to
// follow on the new layout goes.
View WithLayout(const View& view, Layout layout, std::optional<std::int32_t> Laenge);
// The same at the view's own length, or DefaultLength where the new layout has
// no lattice and the view goes on without end.
View WithLayout(const View& view, Layout layout);
// Zahlen: the set shown as discs, with its seed.
View WithNumbers(const View& view, const Numbers& numbers);
// A marking, or none.
View WithMarking(const View& view, std::optional<Marking> marking);
// The picture's size in pixels; the centre pixel shows the same spiral pixel.
View WithSize(const View& view, int width, int height);

// The spin buttons' step of the spacing: one increment up (direction 1) or
// down (-1), held within SpacingRange.
std::int32_t SteppedSpacing(std::int32_t Abstand, int direction);
// The wheel's and the zoom buttons' step: Zoomed at pixel (x, y) to
// SteppedSpacing; refused at either end of the range.
ViewStep TryZoomedBy(const View& view, int x, int y, int direction);

// Step 1 of the window's redraw: Abstand from spacingText, then Laenge from
// lengthText (WithSpacing, WithLength). The spacing is stored before the length
// is read, so when only the length is not an integer the view keeps the new
// spacing and its old length. A view without end reads the length but stays
// without end. Throws ConvertError for a text that is not an integer.
void ReadFields(View& view, std::string_view spacingText, std::string_view lengthText);

// The number at the spiral's place nearest to the picture's centre pixel, and
// how far the centre lies from that place, in pixels: the address's zahl and
// versatz. Nothing for a picture without numbers.
struct CentreNumber {
    std::uint64_t number;
    std::int64_t dx;
    std::int64_t dy;
};
std::optional<CentreNumber> NumberNearCentre(const View& view);

} // namespace varnik
