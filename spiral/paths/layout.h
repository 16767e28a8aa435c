// The layouts: the one list of them that the renderer's --layout, the window's
// menu and the pages read, and the one interface every layout's geometry offers.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "numberangles.h"
#include "point.h"

namespace varnik {

// The largest start number, and the largest number Gehe zu goes to on a spiral
// without end.
inline constexpr std::uint64_t MaxViewNumber = 1'000'000'000'000'000'000ULL;

enum class LayoutId { Square, Archimedean, Sacks, Hexagonal, Vogel };

// Which layout a picture uses. The window's check box "archimedisch" chooses
// between the first two, so its bool converts: false is the square spiral, true
// the Archimedean one. No other type converts, so an integer cannot pick one.
class Layout {
public:
    constexpr Layout(LayoutId id) : id_(id) { }
    constexpr Layout(bool archimedisch) : id_(archimedisch ? LayoutId::Archimedean : LayoutId::Square) { }
    template <typename T> Layout(T) = delete;

    constexpr LayoutId Id() const { return id_; }
    friend constexpr bool operator==(Layout, Layout) = default;

private:
    LayoutId id_;
};

// The two lattices a layout can lay its numbers on: the square grid and the
// hexagonal lattice.
enum class Lattice { Square, Hexagonal };

class PlanePath;

// What places a layout's numbers in one picture: the values, the picture pixel
// at which the spiral's centre lies (anywhere, also far outside the picture),
// and whether a lattice goes on without end.
struct PathValues {
    std::int32_t Abstand = 2;
    std::int32_t Laenge = 360; // not read without end
    bool endless = false;      // a lattice only: every ring, however far out
    std::int32_t MaxNumber = 0; // the prime table's end, up to which the Archimedean spiral places
    std::int64_t CenterX = 0;
    std::int64_t CenterY = 0;
};

struct LayoutInfo {
    LayoutId id;
    std::string_view name;        // --layout
    std::string_view addressName; // the page's address, spirale=
    std::string_view menuText;    // the window's and the page's menu "Spirale"
    // The lattice the numbers lie on, with lines through each number that line
    // markings follow; nothing for a spiral without one.
    std::optional<Lattice> lattice;
    // What the field "Länge" means for the layout, for the help texts.
    std::string_view length;
    // The layout's geometry in a picture; angles are the Archimedean spiral's,
    // kept by the caller (no other layout reads them).
    std::unique_ptr<PlanePath> (*make)(const PathValues& values, NumberAngles& angles);
    // Throws std::invalid_argument, naming the values and the limit, when the
    // layout is not defined for these values: when it would read past the prime
    // table or reach farther than MaxReach pixels from the centre.
    void (*check)(std::int32_t Abstand, std::int32_t Laenge, std::int32_t MaxNumber);
    // The highest number a bounded picture of these values reads from the prime
    // table (MaxNumber): the square and Archimedean spirals' CalcMaxNumber, for
    // every other layout the last number it places. Throws std::invalid_argument
    // as CalcMaxNumber does, beyond 32 bits among others.
    std::int32_t (*maxNumber)(std::int32_t Abstand, std::int32_t Laenge);
    // Whether a band of a picture walks only the numbers near it, so that bands
    // drawn on several cores take less time than the whole picture on one
    // (Vogel's golden angle spreads every run of numbers over the whole picture).
    bool bandsNarrow = true;
};

// Every layout, in the order of the menu: the one list of them (layouts.cpp).
std::span<const LayoutInfo> Layouts();
const LayoutInfo& InfoOf(Layout layout);
// The layout of a --layout name (or with address, of the page's name), nothing
// for an unknown one.
std::optional<Layout> LayoutNamed(std::string_view name, bool address = false);

// A rectangle of picture pixels, both corners included.
struct PixelBox {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// How far the farthest pixel of box lies from (x, y).
double FarthestFrom(const PixelBox& box, std::int64_t x, std::int64_t y);

// A place in 64-bit pixel coordinates, x to the right and y downward: where a
// number lies however far from the picture.
struct Place {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

struct NumberAtPixel {
    std::int64_t Number;       // the smallest number at Place
    std::int64_t SharingPlace; // how many numbers lie at Place, at least 1
    TPoint Place;
};

// A layout's geometry in one picture: where its numbers lie in pixels around
// the picture's centre (x to the right, y downward), at the picture's spacing,
// and which numbers lie near a pixel. Whatever a layout keeps to answer fast
// (the Archimedean angles) it keeps itself, so the calls are not const.
// Its numbers count its places from 1: a view that starts the spiral at another
// number shows number start - 1 + n at the place of n.
class PlanePath {
public:
    virtual ~PlanePath() = default;

    // The first and the last number the picture places.
    virtual std::int64_t FirstNumber() const = 0;
    virtual std::int64_t LastNumber() const = 0;

    // The pixel at the centre of number's disc, first to last number; it may lie
    // outside the picture.
    virtual TPoint PixelOf(std::int64_t number) = 0;
    // The same in 64 bits, exactly, however far out: the lattices' own; by
    // default PixelOf's.
    virtual Place PlaceOf(std::int64_t number);

    // How far from the spiral's centre a disc of the picture can reach, in pixels:
    // at least as far as any pixel a number's disc covers.
    virtual double Reach() const = 0;

    // The number whose place lies nearest to the pixel (x, y), however far, of
    // equally near ones the smaller: nothing only for a picture without numbers.
    virtual std::optional<std::int64_t> NearestNumber(std::int64_t x, std::int64_t y);

    // The radius of the discs: their pixels are those within
    // sqrt(radius^2 + radius) of the centre pixel, as the canvas fills them.
    virtual std::int32_t DiscRadius() const = 0;

    // Hands to visit, as runs of consecutive numbers in increasing order, each
    // number once, at least every number of the picture whose place lies within
    // margin pixels of box (on each axis); a few more are allowed.
    virtual void ForEachNumberNear(const PixelBox& box, std::int64_t margin,
        const std::function<void(std::int64_t first, std::int64_t last)>& visit)
        = 0;

    // No number above this has a disc that touches box. At most LastNumber.
    virtual std::int64_t LastNumberNear(const PixelBox& box) = 0;

    // The number whose place is nearest to the pixel (x, y), when one is within
    // reach: of equally near places, the one holding the smaller number.
    virtual std::optional<NumberAtPixel> NumberAt(int x, int y) = 0;

    // Hands to visit every number ForEachNumberNear hands, in the same order,
    // with its pixel; a layout that steps from place to place cheaply overrides it.
    virtual void ForEachPlaceNear(
        const PixelBox& box, std::int64_t margin, const std::function<void(std::int64_t number, TPoint place)>& visit);

    // The silver path through the numbers in order, for the layouts the common
    // painter draws (the square and Archimedean spirals have drawings of their
    // own, and the Archimedean curve does not run through its numbers).
    // Whether there is one:
    virtual bool HasPath() const { return true; }
    // The pixels the path passes between number's place and the next number's,
    // both left out: by default none, a straight line.
    virtual void PathBetween(std::int64_t /*number*/, std::vector<TPoint>& /*points*/) { }
    // How far from its number's place a step of the path can reach, in pixels.
    virtual std::int64_t PathReach() const = 0;
};

// The pixel coordinate of a place: the nearest integer, halves to even.
inline std::int32_t PixelCoordinate(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// A pixel from 64-bit coordinates, each held within 32 bits: a place far
// outside the picture stays far outside it.
TPoint ClampedPixel(std::int64_t x, std::int64_t y);

// The last number within Laenge pixels of the centre when n lies 2 Abstand sqrt(n)
// out: (Laenge / (2 Abstand))^2 rounded down, at least 1.
std::int64_t LastNumberOfRootLayout(std::int32_t Abstand, std::int32_t Laenge);

// Sorts numbers and hands them to visit as runs of consecutive numbers.
void VisitRuns(std::vector<std::int64_t>& numbers, const std::function<void(std::int64_t, std::int64_t)>& visit);

// The number nearest a pixel among those ForEachNumberNear finds, within the
// pixels of its disc (but at least a radius of 2): what NumberAt of a layout
// without a lattice answers.
std::optional<NumberAtPixel> NearestDisc(PlanePath& path, int x, int y);

} // namespace varnik
