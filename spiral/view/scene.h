// A scene: what a view draws, as pixels or as figures, whole or in parts, and
// what it tells of the number at a pixel and of its marking.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archimedeanbands.h"
#include "bitmap.h"
#include "marking.h"
#include "numberset.h"
#include "primebits.h"
#include "picturestate.h"
#include "squareview.h"
#include "svgdocument.h"
#include "view.h"

namespace varnik {

// Everything the drawings of one view share, worked out once when the scene is
// made and read-only afterwards, so that parts of it are drawn on several
// threads at once: the geometry, the prime table or the set's classes up to the
// last number the picture can show, and the marked numbers. Behind it the layout's
// own fast drawings (the square and Archimedean spirals, the square grid far out)
// and the common painter of every other layout; whichever draws, a part is
// exactly the pixels of the whole picture there.
//
// The read-out's calls (NumberAt, Describe, ...) keep what they work out (the
// Archimedean angles) and are for one thread at a time.
class Scene {
public:
    // Throws as CheckView does for a view that cannot be drawn, and std::bad_alloc
    // when the table does not fit. threads: how many work out the table or classes.
    explicit Scene(const View& view, int threads = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const View& GetView() const { return view_; }
    int Width() const { return view_.Width; }
    int Height() const { return view_.Height; }
    // Whether the marking's red can appear at all.
    bool Marked() const;
    // The PNG's bits a pixel: 2 for white, silver, blue and red, 4 when the discs
    // have the colours of the count of prime factors.
    int PaletteBits() const { return view_.numbers.set == NumberSetId::Omega ? 4 : 2; }
    // The last number the prime table or the classes cover; 0 when each part
    // works out its own (a view far out, a view from another start).
    std::int64_t TableEnd() const;

    // Draws the rectangle of the picture whose top-left pixel is (left, top) into
    // part, which must be white and of the rectangle's size.
    void DrawPart(int left, int top, TBitmap& part) const;
    // The whole picture.
    TBitmap Draw() const;
    // The picture as figures, in the order the drawing draws them; memory stays
    // bounded at any size.
    void ForEachFigure(const FigureSinks& sinks) const;
    // The SVG document of the picture, with the Legend's key when it has one.
    void WriteSvg(const std::function<void(std::string_view)>& write) const;

    // The number whose place lies at pixel (x, y) of the picture, as the read-out
    // finds it (NumberAtPixel::Number is the number shown there, the start
    // counted in).
    std::optional<NumberAtPixel> NumberAt(int x, int y) const;
    // The pixel of number's place in the picture, if the picture places it.
    std::optional<Place> PlaceOf(std::uint64_t number) const;
    // The read-out's text of what lies at a pixel: the number with its factors,
    // its place in the set, how many numbers share the place; without the
    // marking's lines.
    std::string Describe(const NumberAtPixel& found) const;
    // Whether the marking holds number.
    bool Holds(std::uint64_t number) const;
    // The marking's summary in this picture (some 0.1 s for the expected count's
    // constants): for the read-out, worked out once per marking and picture.
    MarkingSummary Summarise() const;
    // The read-out's lines on a marked number (DescribeMarkedNumber).
    std::vector<std::string> DescribeMarked(std::uint64_t number, const MarkingSummary* summary) const;
    // The colours of the discs with a German word each, for a legend; empty when
    // every disc is blue.
    std::vector<std::pair<TColor, std::string>> Legend() const;

private:
    enum class Kind {
        Picture,           // a bounded picture: its numbers from the start on, a table or classes shared
        SquareWithoutEnd,  // the square grid without end: each part's numbers from their runs
        LatticeWithoutEnd, // another lattice without end: likewise, by the common painter
    };
    // The state a part is drawn from: the picture's, or for a lattice without end
    // the classes and marks of the numbers near box.
    PictureState PartState(const PixelBox& box) const;
    const ArchimedeanChains& Chains() const;
    // The indices (numbers counted from the start) the marking holds among
    // first to last, in increasing order.
    std::vector<std::int64_t> MarkedIndices(std::int64_t first, std::int64_t last) const;
    PlanePath& Path() const;

    View view_;
    std::int64_t offset_; // Start - 1: number n lies at the place of n - offset_
    Kind kind_;
    std::unique_ptr<NumberSet> set_;
    std::optional<Lattice> lineLattice_; // the lattice a marked line follows
    PictureState shared_;
    std::optional<TPrimeBits> bits_;
    std::int64_t lastVisible_ = 0; // the last index a disc of the picture can show
    mutable std::once_flag chainsMade_;
    mutable ArchimedeanChains chains_;
    mutable NumberAngles angles_;
    mutable std::unique_ptr<PlanePath> path_; // the read-out's, in the picture's pixels
};

} // namespace varnik
