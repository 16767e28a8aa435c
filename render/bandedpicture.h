// A picture drawn band by band: what its bands share, worked out once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "archimedeanbands.h"
#include "layout.h"
#include "marking.h"
#include "numberset.h"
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
    // bandPixels: CachedBandPixels, or LargestBandPixels for pieces that share
    // the most (the smallest files).
    // numbers: the set whose discs the picture shows; its classes are worked out
    // once, up to the last number the picture can show, like the prime table.
    BandedPicture(const std::string& spacing, const std::string& length, Layout layout, int width, int height,
        const Marking* marking, int threads, int bandPixels = CachedBandPixels, const Numbers& numbers = {});
    // A view of the square spiral without end, centred on a number's place: every
    // band works out its own numbers' primality, so there is no table. Throws
    // ConvertError or std::invalid_argument for a spacing that is no number from
    // 1 to 1000, or a view beyond the limits of SquareView.
    BandedPicture(const std::string& spacing, std::uint64_t start, std::uint64_t centre, int width, int height,
        const Marking* marking, int bandPixels = CachedBandPixels);

    // About 8 MB of pixels, which stay in the cache from drawing to compressing.
    static constexpr int CachedBandPixels = 1 << 21;
    static constexpr int LargestBandPixels = 1 << 23;

    bool Archimedean() const { return layout_ == LayoutId::Archimedean; }
    Layout GetLayout() const { return layout_; }
    const Numbers& GetNumbers() const { return numbers_; }
    // The PNG's bits a pixel: 2 for the first four of PictureColours, 4 when the
    // discs have the colours of the count of prime factors.
    int PaletteBits() const { return numbers_.set == NumberSetId::Omega ? 4 : 2; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rows per band: about bandPixels, or up to LargestBandPixels for 128 rows
    // on wide pictures, so that memory stays bounded for any width, and at least
    // 16 rows. The same for every count of threads, so the file is too.
    int BandHeight() const { return bandHeight_; }
    // The bands being drawn, compressed or waiting to be written take at most
    // this much memory, whatever the count of threads.
    static constexpr std::size_t BandMemoryBudget = std::size_t{160} << 20;
    // What a band is kept as from drawn to written: compressed (a PNG's piece) or
    // as its pixels' palette indices, a byte each (the rows a pyramid's tiles are
    // cut from).
    enum class BandsWait { Compressed, AsIndices };
    // How many of threads may draw at once within BandMemoryBudget: at least one,
    // at most threads.
    int ThreadsWithinBudget(int threads, BandsWait waiting = BandsWait::Compressed) const;
    int Bands() const { return (height_ + bandHeight_ - 1) / bandHeight_; }
    // The numbers the prime table covers; 0 for a view, which has none.
    std::int64_t TableEnd() const { return bits_ ? bits_->MaxNumber() : 0; }
    // The view, when the picture is one.
    const std::optional<SquareView>& View() const { return view_; }
    const Marking* ViewMarking() const { return viewMarking_ ? &*viewMarking_ : nullptr; }
    // Whether the marking's red can appear: numbers marked, or a marking on a view.
    bool Marked() const { return !MarkedOf(shared_).empty() || viewMarking_.has_value(); }

    // A state for one thread's bands; it shares the table, marks and chains.
    RedrawState WorkerState() const;
    // Draws band (0 to Bands() - 1) into state.Buffer.
    void Draw(int band, RedrawState& state) const;

private:
    RedrawState shared_;
    Layout layout_;
    Numbers numbers_;
    int width_;
    int height_;
    int bandHeight_;
    std::optional<TPrimeBits> bits_;
    ArchimedeanChains chains_;
    std::optional<SquareView> view_;
    std::optional<Marking> viewMarking_;
};

// The states the threads draw a picture's bands into, one per thread, handed out
// for a band and back after it, so each thread keeps its buffer's memory.
class BandStates {
public:
    BandStates(const BandedPicture& picture, int threads) : picture_(picture)
    {
        for (int t = 0; t < threads; ++t) {
            states_.push_back(picture.WorkerState());
        }
    }

    // Draws band into a free state and returns use(its buffer), which may keep the
    // buffer's pixels by moving them out.
    template <typename Use> auto Draw(int band, Use use)
    {
        RedrawState state;
        {
            std::lock_guard lock(mutex_);
            state = std::move(states_.back());
            states_.pop_back();
        }
        picture_.Draw(band, state);
        auto result = use(state.Buffer);
        std::lock_guard lock(mutex_);
        states_.push_back(std::move(state));
        return result;
    }

private:
    const BandedPicture& picture_;
    std::mutex mutex_;
    std::vector<RedrawState> states_;
};

} // namespace varnik
