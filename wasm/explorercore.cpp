// The boundary of the WebAssembly module the explorer page runs: a view of the
// square spiral in, RGBA pixels of a rectangle out, and the few calls of the
// read-out, the markings and the number field. Numbers pass as 64-bit integers
// (JavaScript BigInt), texts as UTF-8 with a closing zero in the module's memory.
// A refusal of the core (an exception with its German or English message) leaves
// through the page's import varnik.refuse, which throws it in JavaScript.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <typeinfo>

#include "expectedprimes.h"
#include "marking.h"
#include "numbertext.h"
#include "polynomial.h"
#include "primality.h"
#include "squareview.h"

#define EXPORT(name) __attribute__((export_name(#name)))

extern "C" {
// Throws a JavaScript exception with the message; never returns. The page sets
// the stack back to where its call began.
[[noreturn]] __attribute__((import_module("varnik"), import_name("refuse"))) void VarnikRefuse(
    const char* message, std::size_t length);

// The module has no unwinding: a thrown exception is handed to the page at once.
// Every exception the core throws derives from std::exception alone, so the
// object is one. Destructors return this on WebAssembly, as their type says.
void* __cxa_allocate_exception(std::size_t size) noexcept { return std::malloc(size); }
[[noreturn]] void __cxa_throw(void* object, std::type_info* /*type*/, void* (*destroy)(void*))
{
    static std::string message;
    message = static_cast<std::exception*>(object)->what();
    if (destroy != nullptr) {
        destroy(object);
    }
    std::free(object);
    VarnikRefuse(message.data(), message.size());
}
}

namespace {

using namespace varnik;

SquareView view;
std::optional<Marking> marking;
TBitmap part(MaxBandSide);
std::string text; // the last text a call returned
ViewNumber under{};

const char* Returned(std::string value)
{
    text = std::move(value);
    return text.c_str();
}

} // namespace

extern "C" {

// Memory for a text the page writes in (UTF-8, closing zero included).
EXPORT(Allocate) void* Allocate(std::size_t bytes) { return std::malloc(bytes); }
EXPORT(Release) void Release(void* memory) { std::free(memory); }

// Takes the view, if it is one the core can draw (else refuses, naming the limit).
EXPORT(SetView) void SetView(
    std::int32_t Abstand, std::uint64_t start, std::int64_t centerX, std::int64_t centerY, int width, int height)
{
    const SquareView wanted{Abstand, start, centerX, centerY, width, height};
    CheckSquareView(wanted);
    view = wanted;
}

// The view of the current spacing, start and size centred on number's grid point
// (refused beyond 10^18 or before the start).
EXPORT(CentreOn) void CentreOn(std::uint64_t number)
{
    view = ViewCentredOn(view.Abstand, view.Start, number, view.Width, view.Height);
}

// The spiral starts at number, which stands at the picture's centre.
EXPORT(StartAt) void StartAt(std::uint64_t number)
{
    view = ViewCentredOn(view.Abstand, number, number, view.Width, view.Height);
}

// One spacing more or less with the grid point under pixel (x, y) staying there.
EXPORT(ZoomAt) void ZoomAt(int x, int y, std::int32_t Abstand)
{
    const GridPoint g = ViewNumberAtPixel(view, x, y).Point;
    SquareView zoomed = view;
    zoomed.Abstand = Abstand;
    zoomed.CenterX = 2 * std::int64_t{Abstand} * g.x - (x - view.Width / 2);
    zoomed.CenterY = -2 * std::int64_t{Abstand} * g.y - (y - view.Height / 2);
    CheckSquareView(zoomed);
    view = zoomed;
}

EXPORT(Spacing) std::int32_t Spacing() { return view.Abstand; }
EXPORT(Start) std::uint64_t Start() { return view.Start; }
EXPORT(CenterX) std::int64_t CenterX() { return view.CenterX; }
EXPORT(CenterY) std::int64_t CenterY() { return view.CenterY; }

// The number at pixel (x, y) of the view; PlaceX and PlaceY then give its grid
// point's pixel.
EXPORT(NumberAt) std::uint64_t NumberAt(int x, int y)
{
    under = ViewNumberAtPixel(view, x, y);
    return under.Number;
}
EXPORT(PlaceX) std::int32_t PlaceX() { return under.Place.x; }
EXPORT(PlaceY) std::int32_t PlaceY() { return under.Place.y; }

// The pixels of the rectangle of the view with top-left pixel (left, top), as
// RGBA bytes row by row: valid until the next call of DrawPart.
EXPORT(DrawPart) std::uint8_t* DrawPart(int left, int top, int width, int height)
{
    if (part.Width() == width && part.Height() == height) {
        part.Clear();
    } else {
        part = TBitmap(MaxBandSide);
        part.SetWidth(width);
        part.SetHeight(height);
    }
    DrawSquareViewPart(view, marking ? &*marking : nullptr, left, top, part);
    // 0xFFRRGGBB lies in memory as B, G, R, 255; a canvas wants R, G, B, 255.
    auto* pixels = reinterpret_cast<std::uint32_t*>(part.ScanLine(0));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    return reinterpret_cast<std::uint8_t*>(pixels);
}

// Reads a number as typed in a field, from 1 to 10^18, refusing in German.
EXPORT(ReadNumber) std::uint64_t ReadNumber(const char* typed) { return ReadGermanNumber(typed, MaxViewNumber); }

EXPORT(GermanDigits) const char* GermanDigits(std::uint64_t number) { return Returned(GermanNumber(number)); }

// Marks the values of the polynomial typed (refused in German); returns it as
// the core writes it.
EXPORT(MarkPolynomial) const char* MarkPolynomial(const char* typed)
{
    const Quadratic polynomial = ParsePolynomial(typed);
    marking = Marking::Polynomial(polynomial);
    return Returned(FormatPolynomial(polynomial));
}

// Marks the line through number in direction 0 waagerecht, 1 senkrecht, 2 steigend, 3 fallend.
EXPORT(MarkLine) void MarkLine(std::uint64_t number, int direction)
{
    if (number < 1 || number > MaxViewNumber || direction < 0 || direction > 3) {
        throw std::invalid_argument("no line through " + std::to_string(number));
    }
    marking = Marking::Line(static_cast<std::int64_t>(number), static_cast<LineDirection>(direction));
}
EXPORT(ClearMarking) void ClearMarking() { marking.reset(); }

EXPORT(DirectionText) const char* DirectionText(int direction)
{
    return Returned(DirectionName(static_cast<LineDirection>(direction)));
}

// The read-out's first line: the number at pixel (x, y) with its factors.
EXPORT(Describe) const char* Describe(int x, int y) { return Returned(DescribeNumber(ViewNumberAtPixel(view, x, y).Number)); }

// Whether the number at pixel (x, y) is marked.
EXPORT(MarkedAt) bool MarkedAt(int x, int y)
{
    const ViewNumber found = ViewNumberAtPixel(view, x, y);
    return marking && ViewMarking(view, *marking).Holds(found.Point, found.Number);
}

// The read-out's further lines on a marked number at pixel (x, y): the marking's
// formula, its k there and how many of the marked numbers in the picture are
// prime. Far out a line's formula takes seconds: the page asks on a worker.
EXPORT(DescribeMarkedAt) const char* DescribeMarkedAt(int x, int y)
{
    const ViewNumber found = ViewNumberAtPixel(view, x, y);
    if (!marking || !ViewMarking(view, *marking).Holds(found.Point, found.Number)) {
        return Returned("");
    }
    const MarkedCount counted = CountViewMarked(view, *marking);
    std::string lines;
    for (const std::string& line : DescribeMarkedNumber(
             *marking, static_cast<std::int64_t>(found.Number), counted.primes, counted.count, view.Start)) {
        lines += (lines.empty() ? "" : "\n") + line;
    }
    return Returned(lines);
}

// The marking's lines for the whole picture: how many of its numbers in the
// picture are prime, and how many the Hardy–Littlewood conjecture expects (its
// constants take up to seconds the first time, kept for the same marking).
EXPORT(DescribeMarked) const char* DescribeMarked()
{
    if (!marking) {
        return Returned("");
    }
    const MarkedCount counted = CountViewMarked(view, *marking);
    const std::string line = GermanNumber(counted.primes) + " von " + GermanNumber(counted.count)
        + " markierten Zahlen im Bild sind prim";
    // Nothing marked in sight (a line may even lie before the start): nothing to expect.
    return Returned(counted.count == 0 ? line : line + "\n" + DescribeExpectedPrimes(*marking, counted.numbers, view.Start));
}

// For the benchmark (bench/explorer_page_bench.js): how many of the count numbers
// from first on are prime, each tested alone, as varnik-bench's BM_IsPrime64 does.
EXPORT(CountPrimesAlone) std::int32_t CountPrimesAlone(std::uint64_t first, std::int32_t count)
{
    std::int32_t primes = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        primes += IsPrime64(first + static_cast<std::uint64_t>(i)) ? 1 : 0;
    }
    return primes;
}

} // extern "C"
