// A picture drawn band by band: what its bands share, worked out once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "scene.h"

namespace varnik {

// A view drawn in bands of whole rows: its scene (the compact prime table or the
// set's classes up to the last number the picture can show, the marked numbers,
// the Archimedean chains), read-only once made, so that bands are drawn on
// several threads at once, and the size of the bands.
class BandedPicture {
public:
    // Throws as Scene does: std::invalid_argument for a view the core cannot draw,
    // std::bad_alloc when the table does not fit.
    // bandPixels: CachedBandPixels, or LargestBandPixels for pieces that share
    // the most (the smallest files). threads: how many may work out the table.
    BandedPicture(const View& view, int threads, int bandPixels = CachedBandPixels);

    // About 8 MB of pixels, which stay in the cache from drawing to compressing.
    static constexpr int CachedBandPixels = 1 << 21;
    static constexpr int LargestBandPixels = 1 << 23;

    const View& GetView() const { return scene_.GetView(); }
    const Scene& GetScene() const { return scene_; }
    // The PNG's bits a pixel: 2 for the first four of PictureColours, 4 when the
    // discs have the colours of the count of prime factors.
    int PaletteBits() const { return scene_.PaletteBits(); }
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
    // The numbers the prime table covers; 0 when each band works out its own.
    std::int64_t TableEnd() const { return scene_.TableEnd(); }
    // Whether the marking's red can appear.
    bool Marked() const { return scene_.Marked(); }

    // A buffer for one thread's bands, kept from band to band.
    TBitmap WorkerState() const { return TBitmap(MaxBandSide); }
    // Draws band (0 to Bands() - 1) into buffer.
    void Draw(int band, TBitmap& buffer) const;

private:
    int width_;
    int height_;
    int bandHeight_;
    Scene scene_;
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
        TBitmap state;
        {
            std::lock_guard lock(mutex_);
            state = std::move(states_.back());
            states_.pop_back();
        }
        picture_.Draw(band, state);
        auto result = use(state);
        std::lock_guard lock(mutex_);
        states_.push_back(std::move(state));
        return result;
    }

private:
    const BandedPicture& picture_;
    std::mutex mutex_;
    std::vector<TBitmap> states_;
};

} // namespace varnik
