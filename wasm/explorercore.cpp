// The boundary of the WebAssembly module the explorer page and the pyramid page
// run: one View of the core, set from its text form (the page's address) and
// changed by the steps of exploring, and a Scene made from it that draws parts
// of the picture and tells what lies at a pixel. Numbers pass as 64-bit integers
// (JavaScript BigInt), texts as UTF-8 with a closing zero in the module's memory.
//
// Nothing a user types or an address holds makes the core throw: every call
// uses the core's non-throwing forms (ReadViewText, ProblemOf, the Try steps,
// ReadGermanNumber and ReadPolynomial with a problem) and returns the German
// refusal as text. An exception can only come from the core itself (memory
// running out); it leaves through the page's import varnik.refuse, which throws
// it in JavaScript: the WASI libc++ has no unwinding, so whatever the call had
// allocated up to there stays allocated.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "lineranking.h"
#include "numberset.h"
#include "numbertext.h"
#include "polynomial.h"
#include "primality.h"
#include "scene.h"
#include "scenepainter.h"
#include "view.h"
#include "viewtext.h"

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

View view = [] {
    View first;
    first.Laenge.reset(); // the square spiral without end, as the page first shows it
    first.Width = 1;
    first.Height = 1;
    return first;
}();
bool pictureAlone = false;
// Device pixels per CSS pixel: the page asks for its screen's (wantedScale), the
// view is drawn at the largest up to it that it can be drawn at (scale). The
// view, its steps and its text form count CSS pixels; its Scene and the pixels
// asked of it count device pixels.
int wantedScale = 1;
int scale = 1;
std::unique_ptr<Scene> scene; // of Scaled(view, scale); made when first asked for after a change
TBitmap part(MaxBandSide);
std::string text; // the last text a call returned
std::optional<NumberAtPixel> under;
std::optional<MarkingSummary> summary; // of view, worked out when first asked for
// Spirale ▸ from a lattice without end to a layout without a lattice gives that
// one a length; back on a lattice, the page goes on without end where it left
// it, as long as that length and the place it came to stayed as they were.
struct LeftLattice {
    std::uint64_t number;  // the number at the centre when the lattice was left
    std::int32_t length;   // the length the layout without a lattice was given
    std::uint64_t arrived; // the number at the centre there
};
std::optional<LeftLattice> leftLattice;
std::string problem; // the last refusal of a number or polynomial typed

const char* Returned(std::string value)
{
    text = std::move(value);
    return text.c_str();
}

// The view as it is drawn at k device pixels per CSS pixel: spacing, length,
// centre and size times k, so that the picture is the renderer's at that size.
View Scaled(const View& css, int k)
{
    View scaled = css;
    scaled.Abstand *= k;
    if (scaled.Laenge) {
        *scaled.Laenge *= k;
    }
    scaled.CenterX *= k;
    scaled.CenterY *= k;
    scaled.Width *= k;
    scaled.Height *= k;
    return scaled;
}

// The largest scale up to wantedScale at which the view can be drawn (a bounded
// spiral may not reach so far at a larger spacing); 1 always can.
int ScaleFor(const View& css)
{
    for (int k = wantedScale; k > 1; --k) {
        if (!ProblemOf(Scaled(css, k))) {
            return k;
        }
    }
    return 1;
}

const Scene& SceneOf()
{
    if (!scene) {
        scene = std::make_unique<Scene>(Scaled(view, scale));
    }
    return *scene;
}

bool OnlyMoved(const View& last, const View& next)
{
    View moved = last;
    moved.CenterX = next.CenterX;
    moved.CenterY = next.CenterY;
    return moved == next;
}

// Takes next as the view; the scene and summary of the old one go.
void Take(const View& next)
{
    if (next == view) {
        return;
    }
    if (!OnlyMoved(view, next)) {
        scale = ScaleFor(next);
    }
    view = next;
    scene.reset();
    summary.reset();
}

// A step's view taken, or its refusal returned in German; "" when taken.
const char* Stepped(const ViewStep& step)
{
    if (!step.view) {
        return Returned(step.problem.german);
    }
    Take(*step.view);
    return Returned("");
}

// The view with another field changed, if it can be drawn; else its refusal.
const char* Changed(const View& next)
{
    if (const std::optional<ViewProblem> refused = ProblemOf(next)) {
        return Returned(refused->german);
    }
    Take(next);
    return Returned("");
}

// The number at the CSS pixel (x, y): at the device pixel in its middle.
std::optional<NumberAtPixel> NumberAtPixelOf(int x, int y)
{
    return SceneOf().NumberAt(x * scale + scale / 2, y * scale + scale / 2);
}

// A device pixel's coordinate as the CSS pixel's that holds it.
std::int32_t CssPixel(std::int64_t device)
{
    return static_cast<std::int32_t>(device >= 0 ? device / scale : -((-device + scale - 1) / scale));
}

// A refusal that goes on after a quoted part ("die Länge geht …") as a sentence of its own.
std::string Sentence(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : "\n") + line;
    }
    return joined;
}

std::string Hex(TColor colour)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex = "#";
    for (int shift = 20; shift >= 0; shift -= 4) {
        hex += Digits[(colour >> shift) & 15];
    }
    return hex;
}

// A number as printf writes it with format, with a decimal comma: "148,7", "6,64".
std::string German(const char* format, double value)
{
    char written[64];
    std::snprintf(written, sizeof written, format, value);
    std::string german = written;
    std::replace(german.begin(), german.end(), '.', ',');
    return german;
}

// A number exact enough to sort by (JavaScript's Number reads it back to the same double).
std::string Key(double value)
{
    char written[32];
    std::snprintf(written, sizeof written, "%.17g", value);
    return written;
}

} // namespace

extern "C" {

// Memory for a text the page writes in (UTF-8, closing zero included).
EXPORT(Allocate) void* Allocate(std::size_t bytes) { return std::malloc(bytes); }
EXPORT(Release) void Release(void* memory) { std::free(memory); }

// The view of an address's fields (ReadViewText) for a picture of width x
// height; returns the German lines of the parts not understood, which were left out.
EXPORT(ReadView) const char* ReadView(const char* fields, int width, int height)
{
    ViewText read = ReadViewText(fields, width, height);
    pictureAlone = read.pictureAlone;
    leftLattice.reset();
    Take(read.view);
    return Returned(Lines(read.notUnderstood));
}

// The view's fields as the address writes them. Without centre, those of the
// view moved to the spiral's centre: all but the place, which a worker sets
// exactly (SetCentre) and which far out on a curved spiral takes time to name.
EXPORT(WriteView) const char* WriteView(bool withCentre)
{
    View written = view;
    if (!withCentre) {
        written.CenterX = 0;
        written.CenterY = 0;
    }
    return Returned(WriteViewText(written, pictureAlone));
}

// The centre at (x, y) of the spiral's pixels, if the view reaches there;
// returns the refusal in German, "" when taken.
EXPORT(SetCentre) const char* SetCentre(std::int64_t x, std::int64_t y)
{
    View next = view;
    next.CenterX = x;
    next.CenterY = y;
    return Changed(next);
}

// The spacing, the length (0: without end) and the centre as they are, the
// first two beyond the window's ranges too: a renderer's poster that the
// pyramid page describes.
EXPORT(SetExact) const char* SetExact(std::int32_t Abstand, std::int32_t length, std::int64_t x, std::int64_t y)
{
    View next = view;
    next.Abstand = Abstand;
    next.Laenge = length == 0 ? std::nullopt : std::optional<std::int32_t>(length);
    next.CenterX = x;
    next.CenterY = y;
    return Changed(next);
}

EXPORT(SetSize) const char* SetSize(int width, int height)
{
    View next = view;
    next.Width = width;
    next.Height = height;
    return Changed(next);
}

// Spirale ▸: the layout at index of Layouts(), the place at the picture's centre
// kept where the new layout reaches it (WithLayout). Back on a lattice from a
// layout without one, the page goes on without end at the place it left
// (LeftLattice).
EXPORT(SetLayout) const char* SetLayout(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Layouts().size()) {
        return Returned("keine Spirale dieses Namens");
    }
    const Layout layout = Layouts()[static_cast<std::size_t>(index)].id;
    const std::optional<CentreNumber> centre = NumberNearCentre(view);
    const bool fromEndless = InfoOf(view.layout).lattice && !view.Laenge;
    const bool toLattice = InfoOf(layout).lattice.has_value();
    const bool cameBack = leftLattice && view.Laenge == leftLattice->length && centre
        && centre->number == leftLattice->arrived;
    View next = WithLayout(view, layout);
    if (toLattice && cameBack) {
        next = WithLayout(view, layout, std::nullopt);
        const ViewStep there = TryCentredOn(next, leftLattice->number);
        next = there.view ? *there.view : next;
    }
    const std::string refusal = Changed(next);
    if (!refusal.empty() || toLattice || !((fromEndless && centre) || cameBack)) {
        leftLattice.reset();
    } else if (const std::optional<CentreNumber> arrived = NumberNearCentre(view)) {
        leftLattice = LeftLattice{fromEndless ? centre->number : leftLattice->number, *view.Laenge, arrived->number};
    }
    return Returned(refusal);
}

// Zahlen ▸: the set at index of NumberSets(), with seed for the random one.
EXPORT(SetNumbers) const char* SetNumbers(int index, std::uint64_t seed)
{
    if (index < 0 || static_cast<std::size_t>(index) >= NumberSets().size()) {
        return Returned("keine Zahlen dieses Namens");
    }
    View next = view;
    next.numbers = {NumberSets()[static_cast<std::size_t>(index)].id, seed};
    return Changed(next);
}

// The seed of the set at index as typed: a whole number from 0 to 2^64 - 1, as
// the address takes it (digit groups as in every field); the refusal in German,
// "" when taken.
EXPORT(SetSeedText) const char* SetSeedText(const char* typed, int index)
{
    const std::string_view text(typed);
    problem.clear();
    std::optional<std::uint64_t> seed = ReadGermanNumber(text, UINT64_MAX, problem);
    const bool digits = text.find_first_of("0123456789") != std::string_view::npos;
    if (!seed && digits && text.find_first_not_of("0. \t") == std::string_view::npos) {
        seed = 0; // all zeros: the one seed below the reader's 1
    }
    if (!seed) {
        return Returned(problem);
    }
    return SetNumbers(index, *seed);
}

// Länge: bounds the picture at length; 0 lets a lattice go on without end.
EXPORT(SetLength) const char* SetLength(std::int32_t length)
{
    if (length == 0 && !InfoOf(view.layout).lattice) {
        return Returned("Diese Spirale braucht eine Länge");
    }
    return Changed(WithLength(view, length == 0 ? std::nullopt : std::optional<std::int32_t>(length)));
}

// Länge as typed: a whole number (digit groups as in every field) within the
// window's range, the address's rule, or nothing, which lets a lattice go on
// without end; the refusal in German, "" when taken.
EXPORT(SetLengthText) const char* SetLengthText(const char* typed)
{
    const std::string_view text(typed);
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
        return SetLength(0);
    }
    problem.clear();
    const std::optional<std::uint64_t> length = ReadGermanNumber(text, MaxViewNumber, problem);
    if (!length) {
        return Returned(problem);
    }
    if (*length < static_cast<std::uint64_t>(LengthRange.minimum) || *length > static_cast<std::uint64_t>(LengthRange.maximum)) {
        return Returned(Sentence(OutOfRangeGerman(true)));
    }
    return SetLength(static_cast<std::int32_t>(*length));
}

EXPORT(LayoutIndex) int LayoutIndex() { return static_cast<int>(view.layout.Id()); }
EXPORT(SetIndex) int SetIndex() { return static_cast<int>(view.numbers.set); }
EXPORT(Seed) std::uint64_t Seed() { return view.numbers.seed; }
EXPORT(Spacing) std::int32_t Spacing() { return view.Abstand; }
EXPORT(Length) std::int32_t Length() { return view.Laenge.value_or(0); }
EXPORT(Start) std::uint64_t Start() { return view.Start; }
EXPORT(CenterX) std::int64_t CenterX() { return view.CenterX; }
EXPORT(CenterY) std::int64_t CenterY() { return view.CenterY; }
EXPORT(Width) int Width() { return view.Width; }
EXPORT(Height) int Height() { return view.Height; }
EXPORT(PictureAlone) bool PictureAlone() { return pictureAlone; }
// 0 nothing marked, 1 a polynomial, 2 a line.
EXPORT(MarkingKind) int MarkingKind()
{
    return !view.marking ? 0 : view.marking->kind == Marking::Kind::Polynomial ? 1 : 2;
}
EXPORT(MarkedPolynomial) const char* MarkedPolynomial()
{
    return Returned(MarkingKind() == 1 ? FormatPolynomial(view.marking->polynomial) : std::string());
}

// The steps of exploring; each returns its refusal in German, "" when taken.
EXPORT(Move) const char* Move(std::int64_t dx, std::int64_t dy) { return Stepped(TryMoved(view, dx, dy)); }
EXPORT(CentreOn) const char* CentreOn(std::uint64_t number) { return Stepped(TryCentredOn(view, number)); }
EXPORT(StartAt) const char* StartAt(std::uint64_t number) { return Stepped(TryStartedAt(view, number)); }
EXPORT(ZoomAt) const char* ZoomAt(int x, int y, std::int32_t Abstand) { return Stepped(TryZoomed(view, x, y, Abstand)); }
// One step of the spacing at (x, y) (direction 1 or -1), within the spin range.
EXPORT(ZoomBy) const char* ZoomBy(int x, int y, int direction) { return Stepped(TryZoomedBy(view, x, y, direction)); }
EXPORT(ReturnToCentre) void ReturnToCentre() { Take(ReturnedToCentre(view)); }

// The device pixels per CSS pixel the page's screen has (devicePixelRatio,
// rounded); returns the scale the view is drawn at (Scale).
EXPORT(SetScale) int SetScale(int wanted)
{
    wantedScale = std::clamp(wanted, 1, 4);
    const int taken = ScaleFor(view);
    if (taken != scale) {
        scale = taken;
        scene.reset();
        summary.reset();
    }
    return scale;
}
EXPORT(Scale) int Scale() { return scale; }

// What a move of a picture of width x height device pixels by (dx, dy) keeps and
// uncovers, where the new pixel (x, y) shows the old (x + dx, y + dy) (PanOf):
// nine numbers, whether it keeps pixels, then the uncovered rows and columns,
// each left, top, width, height.
EXPORT(Pan) const std::int32_t* PanStrips(int width, int height, std::int64_t dx, std::int64_t dy)
{
    static std::int32_t strips[9];
    const Pan pan = PanOf(width, height, dx, dy);
    int i = 0;
    strips[i++] = pan.keeps ? 1 : 0;
    for (const PixelStrip& strip : {pan.rows, pan.columns}) {
        for (const int value : {strip.left, strip.top, strip.width, strip.height}) {
            strips[i++] = value;
        }
    }
    return strips;
}

// The spin ranges: 0 Abstand, 1 Länge; part 0 minimum, 1 maximum, 2 step.
EXPORT(SpinRangeOf) std::int32_t SpinRangeOf(int which, int part)
{
    const SpinRange range = which == 0 ? SpacingRange : LengthRange;
    return part == 0 ? range.minimum : part == 1 ? range.maximum : range.increment;
}

// The menus' lists: the layouts and the number sets in the menus' order, each
// "address name\tmenu text[\tLattice|\tseeded]" on a line of its own.
EXPORT(LayoutList) const char* LayoutList()
{
    std::string lines;
    for (const LayoutInfo& info : Layouts()) {
        lines += std::string(info.addressName) + "\t" + std::string(info.menuText) + (info.lattice ? "\tGitter" : "") + "\n";
    }
    return Returned(lines);
}
EXPORT(NumberSetList) const char* NumberSetList()
{
    std::string lines;
    for (const NumberSetInfo& info : NumberSets()) {
        lines += std::string(info.addressName) + "\t" + std::string(info.menuText) + (info.seeded ? "\tStartwert" : "") + "\n";
    }
    return Returned(lines);
}

// The legend of the view's number set: "#rrggbb word" lines, none when every disc is blue.
EXPORT(Legend) const char* Legend()
{
    std::string lines;
    for (const auto& [colour, word] : MakeNumberSet(view.numbers)->Legend()) { // the set's alone: no scene needed
        lines += Hex(colour) + " " + word + "\n";
    }
    return Returned(lines);
}

// The number at the CSS pixel (x, y) of the view, 0 where none lies; PlaceX and
// PlaceY then give its place's CSS pixel.
EXPORT(NumberAt) std::uint64_t NumberAt(int x, int y)
{
    under = NumberAtPixelOf(x, y);
    return under ? static_cast<std::uint64_t>(under->Number) : 0;
}
EXPORT(PlaceX) std::int32_t PlaceX() { return under ? CssPixel(under->Place.x) : 0; }
EXPORT(PlaceY) std::int32_t PlaceY() { return under ? CssPixel(under->Place.y) : 0; }

// The pixels of the rectangle of the view with top-left device pixel (left, top),
// as RGBA bytes row by row: valid until the next call of DrawPart.
EXPORT(DrawPart) std::uint8_t* DrawPart(int left, int top, int width, int height)
{
    if (part.Width() == width && part.Height() == height) {
        part.Clear();
    } else {
        part = TBitmap(MaxBandSide);
        part.SetWidth(width);
        part.SetHeight(height);
    }
    SceneOf().DrawPart(left, top, part);
    // 0xFFRRGGBB lies in memory as B, G, R, 255; a canvas wants R, G, B, 255.
    auto* pixels = reinterpret_cast<std::uint32_t*>(part.ScanLine(0));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    return reinterpret_cast<std::uint8_t*>(pixels);
}

// Reads a number as typed in a field, from 1 to 10^18: 0 when refused, the
// refusal then in Problem().
EXPORT(ReadNumber) std::uint64_t ReadNumber(const char* typed)
{
    problem.clear();
    return ReadGermanNumber(typed, MaxViewNumber, problem).value_or(0);
}
EXPORT(Problem) const char* Problem() { return Returned(problem); }

EXPORT(GermanDigits) const char* GermanDigits(std::uint64_t number) { return Returned(GermanNumber(number)); }

// Marks the values of the polynomial typed. Returns it as the core writes it,
// or "" with the refusal in Problem().
EXPORT(MarkPolynomial) const char* MarkPolynomial(const char* typed)
{
    PolynomialProblem refused;
    const std::optional<Quadratic> polynomial = ReadPolynomial(typed, refused);
    if (!polynomial) {
        problem = refused.Message();
        return Returned("");
    }
    problem.clear();
    View next = view;
    next.marking = Marking::Polynomial(*polynomial);
    Take(next);
    return Returned(FormatPolynomial(*polynomial));
}

// The directions a line can take on the view's layout, as bits (1 << direction
// of 0 waagerecht, 1 senkrecht, 2 steigend, 3 fallend); 0 without a lattice.
EXPORT(LineDirections) int LineDirections()
{
    const std::optional<Lattice> lattice = InfoOf(view.layout).lattice;
    int bits = 0;
    for (int direction = 0; direction < 4 && lattice; ++direction) {
        bits |= LineStep(*lattice, static_cast<LineDirection>(direction)) ? 1 << direction : 0;
    }
    return bits;
}

// Whether a line can be marked through number: a number the view has (from its
// start up to 10^18, and the layout's last) on a layout with a lattice.
EXPORT(CanMarkLineThrough) bool CanMarkLineThrough(std::uint64_t number)
{
    if (LineDirections() == 0 || number < view.Start || number > MaxViewNumber) {
        return false;
    }
    return TryCentredOn(view, number).view.has_value();
}

// Marks the line through number in direction on the layout's lattice; returns
// the refusal in German, "" when marked.
EXPORT(MarkLine) const char* MarkLine(std::uint64_t number, int direction)
{
    if (direction < 0 || direction > 3 || (LineDirections() & (1 << direction)) == 0 || !CanMarkLineThrough(number)) {
        return Returned("Hier lässt sich keine Linie markieren");
    }
    View next = view;
    next.marking = Marking::Line(static_cast<std::int64_t>(number), static_cast<LineDirection>(direction),
        InfoOf(view.layout).lattice);
    Take(next);
    return Returned("");
}
EXPORT(ClearMarking) void ClearMarking()
{
    View next = view;
    next.marking.reset();
    Take(next);
}

// "Reichste Linien…": every half-line of the view's lattice that crosses the
// picture, ranked by its primes (TryRankLines), a line per row with the fields
// separated by tabs:
//   polynomial (as the marking writes it), first k, the number the whole line
//   passes nearest the spiral's centre, its direction (0 waagerecht, 1 senkrecht,
//   2 steigend, 3 fallend) and lattice (quadratisch|sechseckig), which MarkLine
//   takes to mark it, the line in German ("41 steigend ↗"), primes, values,
//   expected (German, one decimal), observed against expected (two decimals), C
//   (three digits), why C is 0 (German, else empty), and the keys to sort by:
//   expected, the ratio (lines with fewer than MinValuesForRatio values far below
//   the rest, as the ranking by ratio puts them last) and C.
// Returns "" with the refusal in Problem() on a layout without a lattice; "" and
// no problem when no line holds values in the picture. Some 0.25 s natively at
// full-screen size: the page asks on a worker.
EXPORT(RankLines) const char* RankLines()
{
    const LineRanking ranking = TryRankLines(view, LineSort::Primes);
    problem = ranking.problem ? ranking.problem->german : std::string();
    std::string rows;
    for (const RankedLine& line : ranking.lines) {
        const double ratio = ObservedRatio(line);
        const Marking& marking = line.marking;
        const Lattice lattice = marking.lattice.value_or(Lattice::Square);
        for (const std::string& field : {FormatPolynomial(line.polynomial), std::to_string(line.from),
                 std::to_string(marking.through), std::to_string(static_cast<int>(marking.direction)),
                 std::string(lattice == Lattice::Square ? "quadratisch" : "sechseckig"),
                 GermanNumber(marking.through) + " " + DirectionName(marking.direction), std::to_string(line.primes),
                 std::to_string(line.values), German("%.1f", line.expected), German("%.2f", ratio),
                 German("%.3g", line.constant.C), line.constant.whyZeroGerman, Key(line.expected),
                 Key(line.values >= MinValuesForRatio ? ratio : ratio - 1e9), Key(line.constant.C)}) {
            rows += field;
            rows += '\t';
        }
        rows.back() = '\n';
    }
    return Returned(std::move(rows));
}

EXPORT(DirectionText) const char* DirectionText(int direction)
{
    return Returned(direction < 0 || direction > 3 ? std::string() : DirectionName(static_cast<LineDirection>(direction)));
}

// The read-out's first lines: the number at the CSS pixel (x, y) with its factors and
// its place in the set; "" where no number lies.
EXPORT(Describe) const char* Describe(int x, int y)
{
    const std::optional<NumberAtPixel> found = NumberAtPixelOf(x, y);
    return Returned(found ? SceneOf().Describe(*found) : std::string());
}

// Whether the number at the CSS pixel (x, y) is marked.
EXPORT(MarkedAt) bool MarkedAt(int x, int y)
{
    const std::optional<NumberAtPixel> found = NumberAtPixelOf(x, y);
    return found && SceneOf().Holds(static_cast<std::uint64_t>(found->Number));
}

// The read-out's further lines on a marked number at the CSS pixel (x, y): the marking's
// formula, its k there and how many of the marked numbers in the picture are
// prime, with the expected count. The page asks on a worker.
EXPORT(DescribeMarkedAt) const char* DescribeMarkedAt(int x, int y)
{
    const std::optional<NumberAtPixel> found = NumberAtPixelOf(x, y);
    if (!found || !SceneOf().Holds(static_cast<std::uint64_t>(found->Number))) {
        return Returned("");
    }
    if (!summary) {
        summary = SceneOf().Summarise();
    }
    return Returned(Lines(SceneOf().DescribeMarked(static_cast<std::uint64_t>(found->Number), &*summary)));
}

// The marking's lines for the whole picture: how many of its numbers in the
// picture are prime, and how many the Hardy–Littlewood conjecture expects.
EXPORT(DescribeMarked) const char* DescribeMarked()
{
    if (!view.marking) {
        return Returned("");
    }
    if (!summary) {
        summary = SceneOf().Summarise();
    }
    const std::string line = GermanNumber(summary->primes) + " von " + GermanNumber(summary->count)
        + " markierten Zahlen im Bild sind prim";
    // Nothing marked in sight (a line may even lie before the start): nothing to expect.
    return Returned(summary->count == 0 || summary->expected.empty() ? line : line + "\n" + summary->expected);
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
