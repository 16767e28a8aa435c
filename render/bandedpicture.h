// A picture drawn band by band: what its bands share, worked out once.
#pragma once

#include <cstdint>
#include <optional>

#include "archimedeanbands.h"
#include "marking.h"
#include "primebits.h"
#include "redrawstate.h"
#include "squareview.h"

namespace varnik {

// The values, the compact prime table (up to the last number the picture can
// show), the marked numbers and the Archimedean chains of one picture, read-only
// once made, so that bands are drawn on several threads at once.
class BandedPicture {
public:
    // Throws ConvertError or std::invalid_argument for values the redraw refuses,
    // std::bad_alloc when the table does not fit.
    BandedPicture(const std::string& spacing, const std::string& length, bool archimedean, int width, int height,
        const Marking* marking, int threads);
    // A view of the square spiral without end, centred on a number's place: every
    // band works out its own numbers' primality, so there is no table. Throws
    // ConvertError or std::invalid_argument for a spacing that is no number from
    // 1 to 1000, or a view beyond the limits of SquareView.
    BandedPicture(const std::string& spacing, std::uint64_t start, std::uint64_t centre, int width, int height,
        const Marking* marking);

    bool Archimedean() const { return archimedean_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rows per band: a band's pixels take about 32 MB, so that memory stays
    // bounded for any width, and at least 16 rows.
    int BandHeight() const { return bandHeight_; }
    int Bands() const { return (height_ + bandHeight_ - 1) / bandHeight_; }
    // The numbers the prime table covers; 0 for a view, which has none.
    std::int64_t TableEnd() const { return bits_ ? bits_->MaxNumber() : 0; }
    // The view, when the picture is one.
    const std::optional<SquareView>& View() const { return view_; }
    const Marking* ViewMarking() const { return viewMarking_ ? &*viewMarking_ : nullptr; }

    // A state for one thread's bands; it shares the table, marks and chains.
    RedrawState WorkerState() const;
    // Draws band (0 to Bands() - 1) into state.Buffer.
    void Draw(int band, RedrawState& state) const;

private:
    RedrawState shared_;
    bool archimedean_;
    int width_;
    int height_;
    int bandHeight_;
    std::optional<TPrimeBits> bits_;
    ArchimedeanChains chains_;
    std::optional<SquareView> view_;
    std::optional<Marking> viewMarking_;
};

} // namespace varnik
