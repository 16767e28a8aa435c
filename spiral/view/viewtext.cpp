// The text form of a view: the fields of the browser page's address.
#include "viewtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "numbertext.h"
#include "planepaths.h"
#include "squarelayout.h"
#include "polynomial.h"

namespace varnik {

namespace {

// Everything the reader refuses, in one list: what the page shows, in German,
// after the part in quotes.
enum class Refusal {
    UnknownField,
    BadEncoding,
    NotANumber,
    NotTwoNumbers,
    StartOutOfRange,
    UnknownLayout,
    UnknownSet,
    BadPolynomial,
    NotALine,
    UnknownDirection,
    UnknownLattice,
    NoSuchLine,
    BeforeStart,
    BeyondReach,
};

// Why a part was refused, in German for the page and the window and in English
// for the renderer.
struct RefusalWords {
    // Both views point at string literals, so the words may be copied and kept without owning
    // anything. The German follows the quoted part and a colon; the English goes to the renderer
    // beside the unshortened part.
    std::string_view german;
    std::string_view english;
};

// The switch has no default, so a compiler can warn when a new Refusal gets no words here; the
// empty return after it only covers a value outside the enumeration. BadPolynomial gives no German
// because its caller passes a PolynomialProblem, whose message takes that place.
RefusalWords RefusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::UnknownField:
        return {"gehört nicht zur Adresse", "is not a field of the address"};
    case Refusal::BadEncoding:
        return {"ist falsch kodiert", "is badly encoded"};
    case Refusal::NotANumber:
        return {"ist keine ganze Zahl", "is not a whole number"};
    case Refusal::NotTwoNumbers:
        return {"sind nicht zwei ganze Zahlen", "are not two whole numbers"};
    case Refusal::StartOutOfRange:
        return {"die Startzahl geht von 1 bis 1.000.000.000.000.000.000",
            "the start runs from 1 to 1000000000000000000"};
    case Refusal::UnknownLayout:
        return {"keine Spirale dieses Namens", "no layout of this name"};
    case Refusal::UnknownSet:
        return {"keine Zahlen dieses Namens", "no numbers of this name"};
    case Refusal::BadPolynomial:
        return {"", "is not a polynomial of degree 2 at most in one variable"}; // German: the reader's own words
    case Refusal::NotALine:
        return {"eine Linie ist Zahl,Richtung", "a line is number,direction"};
    case Refusal::UnknownDirection:
        return {"keine Richtung dieses Namens", "no direction of this name"};
    case Refusal::UnknownLattice:
        return {"kein Gitter dieses Namens", "no lattice of this name"};
    case Refusal::NoSuchLine:
        return {"das sechseckige Gitter hat keine senkrechten Linien", "the hexagonal lattice has no vertical lines"};
    case Refusal::BeforeStart:
        return {"die Spirale beginnt erst danach", "the spiral begins after it"};
    case Refusal::BeyondReach:
        return {"so weit reicht die Spirale nicht", "the spiral does not reach so far"};
    }
    return {};
}

// The order is part of the meaning: the reader casts an index of this array to LineDirection, and
// the writer uses a LineDirection as the index. Moving an entry without changing the enumeration
// would turn lines into another direction.
constexpr std::array<std::string_view, 4> DirectionNames = {"waagerecht", "senkrecht", "steigend", "fallend"};

// The part as the message quotes it, cut short when long.
std::string Quoted(std::string_view part)
{
    // The limit counts bytes, not characters, which is why the cut can fall inside a UTF-8
    // character.
    constexpr std::size_t Longest = 40;
    std::string shown(part.substr(0, Longest));
    // Never cut a UTF-8 character in two.
    while (part.size() > Longest && !shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) {
        shown.pop_back();
    }
    // The loop above has removed trailing continuation bytes; what may be left is the lead byte
    // they belonged to, or one whose continuation lay beyond the cut. If "ü" (C3 BC) fills bytes
    // 39 and 40, the loop takes BC and this takes C3, so a part of 41 bytes or more is shown with
    // 38.
    if (part.size() > Longest && !shown.empty() && (static_cast<unsigned char>(shown.back()) & 0x80) != 0) {
        shown.pop_back();
    }
    return "„" + shown + (part.size() > Longest ? "…" : "") + "“";
}

// Turns each %XX into the byte it names and copies everything else. Nothing is returned for the
// whole value as soon as one '%' lacks its two hexadecimal digits, so a half-decoded text never
// reaches a field.
std::optional<std::string> Decoded(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%') { // a '+' stays a plus: in an address's fragment it is no space
            unsigned byte = 0;
            // Both digits must exist before from_chars is given their range: "%41" has size 3 and
            // passes at i = 0, "%4" has size 2 and is refused.
            if (i + 2 >= value.size()) {
                return std::nullopt;
            }
            // from_chars stops quietly at the first character that is no digit, so the end has to
            // be compared too: "%4g" reads 4 without an error but ends one character early.
            const auto [end, error] = std::from_chars(value.data() + i + 1, value.data() + i + 3, byte, 16);
            if (error != std::errc() || end != value.data() + i + 3) {
                return std::nullopt;
            }
            text += static_cast<char>(byte);
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

// Accepts decimal digits alone, without sign or space. Twenty characters are the length of the
// largest 64-bit number; a 20-digit text above that is caught by the error from_chars reports.
// Leading zeros count towards the twenty. The test for an empty text stands first, so front() is
// never called on one.
std::optional<std::uint64_t> Digits(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.size() > 20 || text.front() < '0' || text.front() > '9' || error != std::errc()
        || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A leading minus is read, a leading plus is not, as from_chars defines it: "-12" gives -12, "+12"
// gives nothing.
std::optional<std::int64_t> SignedNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The counterpart of Decoded for a value: "k^2+1" becomes "k%5E2%2B1". Going through unsigned char
// matters for bytes above 127, where a negative char would give an index outside Hex.
std::string Encoded(std::string_view text)
{
    constexpr std::string_view Kept = "-_.!~*'()";
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || Kept.find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 15];
        }
    }
    return encoded;
}

// The lattice a line takes when its text names none: the layout's own, else the square grid.
Lattice DefaultLattice(Layout layout) { return InfoOf(layout).lattice.value_or(Lattice::Square); }

// The reader compares against these names and the writer emits them, so both directions change
// together here.
std::string_view LatticeName(Lattice lattice) { return lattice == Lattice::Square ? "quadratisch" : "sechseckig"; }

} // namespace

// The bounds come from the same SpinRange constants that ReadViewText clamps to, so the sentence
// and the value taken cannot drift apart.
std::string OutOfRangeGerman(bool length)
{
    const SpinRange range = length ? LengthRange : SpacingRange;
    return std::string(length ? "die Länge" : "der Abstand") + " geht von " + GermanNumber(range.minimum) + " bis "
        + GermanNumber(range.maximum);
}

// Works in two stages. The loop takes the fields in any order and stores them; what depends on
// several fields (the length a layout needs, a line's lattice, the centre) waits until the loop
// has ended, because spirale, start or abstand may follow the field that needs them.
ViewText ReadViewText(std::string_view text, int width, int height)
{
    ViewText result;
    View& view = result.view;
    view.Width = width;
    view.Height = height;
    // A View starts with DefaultLength, but an address without laenge means no end. Clearing it
    // lets the code after the loop tell "not given" from a length of 360.
    view.Laenge.reset();
    // The one place that adds to either list, which keeps notUnderstood and refused parallel: the
    // same index is the same part, shortened in the first and whole in the second.
    const auto refuseWith = [&](std::string_view part, const std::string& german, const std::string& english) {
        result.notUnderstood.push_back(Quoted(part) + ": " + german);
        result.refused.push_back({std::string(part), english});
    };
    const auto refuse = [&](std::string_view part, Refusal refusal, const PolynomialProblem* problem = nullptr) {
        const RefusalWords words = RefusalText(refusal);
        refuseWith(part, problem ? problem->Message() : std::string(words.german),
            std::string(words.english) + (problem ? " (character " + std::to_string(problem->position) + ")" : ""));
    };
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    // 0 can stand for "none" because a number in an address is at least 1; a zahl that cannot be
    // read ends up as 0 as well.
    std::uint64_t zahl = 0; // none given
    std::string_view zahlPart;
    // Stays empty unless an offset was accepted, which is how the centring below knows whether
    // there is one to drop.
    std::string_view versatzPart;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    // Set only while the current marking is the line it names. The step after the loop relies on
    // this when it writes a lattice into view.marking.
    std::optional<std::string_view> linePart;
    std::optional<Lattice> lineLattice;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view part = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (part.empty()) {
            continue;
        }
        // A part without '=' is all name. Its value is chosen separately below, since npos + 1
        // wraps to 0 and substr would hand back the whole part as the value. Only the value is
        // decoded, never the name.
        const std::size_t equals = part.find('=');
        const std::string_view name = part.substr(0, equals);
        const std::optional<std::string> decoded
            = Decoded(equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1));
        if (!decoded) {
            refuse(part, Refusal::BadEncoding);
            continue;
        }
        // The decoded text lives for this round of the loop only. Whatever is kept for later, such
        // as zahlPart or linePart, therefore views part, which lies in the caller's text.
        const std::string& value = *decoded;
        if (name == "zahl") {
            zahl = Digits(value).value_or(0);
            zahlPart = part;
            if (zahl == 0) {
                refuse(part, Refusal::NotANumber);
            }
        } else if (name == "versatz") {
            const std::size_t comma = value.find(',');
            const std::optional<std::int64_t> x = SignedNumber(std::string_view(value).substr(0, comma));
            const std::optional<std::int64_t> y = comma == std::string::npos
                ? std::nullopt
                : SignedNumber(std::string_view(value).substr(comma + 1));
            if (!x || !y || std::llabs(*x) > (std::int64_t{1} << 40) || std::llabs(*y) > (std::int64_t{1} << 40)) {
                refuse(part, Refusal::NotTwoNumbers);
            } else {
                dx = *x;
                dy = *y;
                versatzPart = part;
            }
        } else if (name == "start") {
            const std::optional<std::uint64_t> start = Digits(value);
            if (!start) {
                refuse(part, Refusal::NotANumber);
            } else if (*start < 1 || *start > MaxViewNumber) {
                refuse(part, Refusal::StartOutOfRange);
            } else {
                view.Start = *start;
            }
        } else if (name == "abstand" || name == "laenge") {
            // Digits takes no sign, so "-5" is refused as no whole number instead of being clamped
            // to the minimum.
            const std::optional<std::uint64_t> number = Digits(value);
            const SpinRange range = name == "abstand" ? SpacingRange : LengthRange;
            if (!number) {
                refuse(part, Refusal::NotANumber);
                continue;
            }
            // Beyond the range, the nearest end of it, and said so.
            const auto clamped = static_cast<std::int32_t>(std::clamp<std::uint64_t>(*number,
                static_cast<std::uint64_t>(range.minimum), static_cast<std::uint64_t>(range.maximum)));
            if (static_cast<std::uint64_t>(clamped) != *number) {
                refuseWith(part, OutOfRangeGerman(name == "laenge"),
                    std::string(name == "laenge" ? "the length" : "the spacing") + " runs from "
                        + std::to_string(range.minimum) + " to " + std::to_string(range.maximum));
            }
            if (name == "abstand") {
                view.Abstand = clamped;
            } else {
                view.Laenge = clamped;
            }
        } else if (name == "spirale") {
            if (const std::optional<Layout> layout = LayoutNamed(value, true)) {
                view.layout = *layout;
            } else {
                refuse(part, Refusal::UnknownLayout);
            }
        } else if (name == "zahlen") {
            if (const std::optional<Numbers> numbers = NumbersNamed(value, true)) {
                view.numbers = *numbers;
            } else {
                refuse(part, Refusal::UnknownSet);
            }
        } else if (name == "polynom") {
            PolynomialProblem problem;
            if (const std::optional<Quadratic> polynomial = ReadPolynomial(value, problem)) {
                view.marking = Marking::Polynomial(*polynomial);
                // A polynomial replaces an earlier line, so the pending line must go too, or its
                // lattice would be written into the polynomial's marking.
                linePart.reset();
            } else {
                refuse(part, Refusal::BadPolynomial, &problem);
            }
        } else if (name == "linie") {
            const std::size_t comma = value.find(',');
            const std::size_t second = comma == std::string::npos ? comma : value.find(',', comma + 1);
            const std::optional<std::uint64_t> through = Digits(std::string_view(value).substr(0, comma));
            if (comma == std::string::npos || !through || *through < 1) {
                refuse(part, Refusal::NotALine);
                continue;
            }
            if (*through > MaxShownNumber) { // beyond every view, as the renderer's --mark-line
                refuse(part, Refusal::BeyondReach);
                continue;
            }
            // Without a second comma, second is npos and the count is huge, which substr cuts at
            // the end of the text. In "41,steigend,sechseckig" the commas lie at 2 and 11, giving
            // 8 characters from position 3.
            const std::string_view direction = std::string_view(value).substr(comma + 1, second - comma - 1);
            const auto found = std::find(DirectionNames.begin(), DirectionNames.end(), direction);
            if (found == DirectionNames.end()) {
                refuse(part, Refusal::UnknownDirection);
                continue;
            }
            std::optional<Lattice> lattice;
            if (second != std::string::npos) {
                const std::string_view latticeName = std::string_view(value).substr(second + 1);
                if (latticeName != LatticeName(Lattice::Square) && latticeName != LatticeName(Lattice::Hexagonal)) {
                    refuse(part, Refusal::UnknownLattice);
                    continue;
                }
                lattice = latticeName == LatticeName(Lattice::Square) ? Lattice::Square : Lattice::Hexagonal;
            }
            // The lattice stays open until the layout is known. A later linie overwrites linePart
            // and lineLattice together, so it cannot inherit the lattice of an earlier one.
            view.marking = Marking::Line(static_cast<std::int64_t>(*through),
                static_cast<LineDirection>(found - DirectionNames.begin()), std::nullopt);
            linePart = part;
            lineLattice = lattice;
        } else if (name == "bild" && equals == std::string_view::npos) {
            result.pictureAlone = true;
        } else {
            refuse(part, Refusal::UnknownField);
        }
    }
    // Must come before PathOf and ProblemOf below, as a layout without a lattice is not defined
    // without a length.
    if (!view.Laenge && !InfoOf(view.layout).lattice) {
        view.Laenge = DefaultLength; // a spiral with an end: the window's first length
    }
    if (linePart) {
        view.marking->lattice = lineLattice.value_or(DefaultLattice(view.layout));
        if (!LineStep(*view.marking->lattice, view.marking->direction)) {
            refuse(*linePart, Refusal::NoSuchLine);
            view.marking.reset();
        }
    }
    // The centre: zahl's place, else the spiral's centre, and the offset from it.
    Place place{0, 0};
    // Without a zahl the spiral's centre itself counts as the place found, so a versatz alone
    // still moves the picture.
    bool placed = zahl == 0;
    if (zahl != 0) {
        NumberAngles angles;
        const std::unique_ptr<PlanePath> path = PathOf(view, angles, true);
        // The path counts from its own first number, the address from the start: number = path
        // number + Start - 1. With start 41 and a path beginning at 1, first is 41; zahl=40 is
        // refused and zahl=43 is path number 3. Testing this first keeps the unsigned subtractions
        // below from wrapping.
        const auto first = view.Start - 1 + static_cast<std::uint64_t>(path->FirstNumber());
        if (zahl < first) {
            refuse(zahlPart, Refusal::BeforeStart);
        } else if (zahl - (view.Start - 1) > static_cast<std::uint64_t>(path->LastNumber())) {
            refuse(zahlPart, Refusal::BeyondReach);
        } else {
            place = path->PlaceOf(static_cast<std::int64_t>(zahl - (view.Start - 1)));
            placed = true;
        }
    }
    if (placed) {
        view.CenterX = place.x + dx;
        view.CenterY = place.y + dy;
        if (!versatzPart.empty() && ProblemOf(view)) { // the offset alone goes too far: zahl's place without it
            refuse(versatzPart, Refusal::BeyondReach);
            view.CenterX = place.x;
            view.CenterY = place.y;
        }
    }
    // The last fallback, reached when the place is out of reach even without an offset. It quotes
    // the bare word "zahl" when the address had no such part.
    if (ProblemOf(view)) {
        refuse(zahlPart.empty() ? std::string_view("zahl") : zahlPart, Refusal::BeyondReach);
        view.CenterX = 0;
        view.CenterY = 0;
    }
    return result;
}

std::string WriteViewText(const View& view, bool pictureAlone)
{
    // Where the picture has no numbers, the start stands in for the nearest number and the view's
    // whole centre for the offset.
    const std::optional<CentreNumber> centre = NumberNearCentre(view);
    std::string text = "zahl=" + std::to_string(centre ? centre->number : view.Start);
    const std::int64_t dx = centre ? centre->dx : view.CenterX;
    const std::int64_t dy = centre ? centre->dy : view.CenterY;
    if (dx != 0 || dy != 0) {
        text += "&versatz=" + std::to_string(dx) + "," + std::to_string(dy);
    }
    text += "&start=" + std::to_string(view.Start) + "&abstand=" + std::to_string(view.Abstand);
    if (view.Laenge) {
        text += "&laenge=" + std::to_string(*view.Laenge);
    }
    if (view.layout != LayoutId::Square) {
        text += "&spirale=" + std::string(InfoOf(view.layout).addressName);
    }
    if (view.numbers.set != NumberSetId::Primes) {
        text += "&zahlen=" + NameOf(view.numbers, true);
    }
    if (view.marking && view.marking->kind == Marking::Kind::Polynomial) {
        // A polynomial's text can hold '+' and '^' and is encoded; the names and digits of the
        // other fields need no encoding.
        text += "&polynom=" + Encoded(CompactPolynomial(view.marking->polynomial));
    } else if (view.marking) {
        text += "&linie=" + std::to_string(view.marking->through) + ","
            + std::string(DirectionNames[static_cast<std::size_t>(view.marking->direction)]);
        // The lattice is written only where it differs from the one the reader would fill in, so a
        // marking without a lattice and one naming the layout's own give the same text.
        const Lattice lattice = view.marking->lattice.value_or(DefaultLattice(view.layout));
        if (lattice != DefaultLattice(view.layout)) {
            text += "," + std::string(LatticeName(lattice));
        }
    }
    if (pictureAlone) {
        text += "&bild";
    }
    return text;
}

} // namespace varnik
