// A picture drawn band by band: what its bands share, worked out once.
#include "bandedpicture.h"

#include <algorithm>

#include "places.h"
#include "redraw.h"

namespace varnik {

namespace {

// About 2 million pixels (8 MB), which stay in the cache from drawing to
// compressing, but at least 128 rows while a band stays within 8 million pixels:
// an Archimedean band walks every turn of the spiral, so very wide pictures need
// tall bands. The same for any count of threads, so the file is too.
int BandHeightFor(int width, int height)
{
    const int pixelsRows = (1 << 21) / std::max(width, 1);
    const int tallRows = std::min(128, (1 << 23) / std::max(width, 1));
    return std::clamp(std::max(pixelsRows, tallRows), 16, std::max(height, 16));
}

} // namespace

int BandedPicture::ThreadsWithinBudget(int threads, int width, int height)
{
    // A thread's band: four bytes a pixel drawn, a quarter byte packed, at most as
    // much again compressed, and two such compressed bands waiting to be written;
    // plus the compressor's state and the sieve's piece.
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(std::min(BandHeightFor(width, height), height));
    const std::size_t perThread = pixels * 4 + pixels / 4 * 4 + (std::size_t{2} << 20);
    return static_cast<int>(std::clamp<std::size_t>(BandMemoryBudget / perThread, 1, static_cast<std::size_t>(threads)));
}

BandedPicture::BandedPicture(const std::string& spacing, const std::string& length, bool archimedean, int width,
    int height, const Marking* marking, int threads)
    : archimedean_(archimedean), width_(width), height_(height)
{
    SpiralValues values;
    ReadValues(shared_, values, spacing, length, archimedean);
    bandHeight_ = BandHeightFor(width, height);
    std::int64_t tableEnd = shared_.MaxNumber;
    if (archimedean) {
        chains_ = WalkArchimedeanChains(shared_.Abstand, shared_.MaxNumber, width, height);
        tableEnd = std::min<std::int64_t>(tableEnd, chains_.LastNumber);
        shared_.Chains = &chains_;
    } else {
        const SpiralPicture picture = DescribePicture(shared_.Abstand, shared_.Laenge, false, width, height);
        tableEnd = std::min(tableEnd, LastVisibleNumber(picture));
    }
    bits_.emplace(tableEnd, ThreadsWithinBudget(threads, width, height));
    shared_.PrimeBits = &*bits_;
    MarkNumbers(shared_, marking, archimedean, width, height);
}

RedrawState BandedPicture::WorkerState() const
{
    RedrawState state;
    state.Abstand = shared_.Abstand;
    state.Laenge = shared_.Laenge;
    state.MaxNumber = shared_.MaxNumber;
    state.PrimeBits = shared_.PrimeBits;
    state.Marked = shared_.Marked;
    state.Chains = shared_.Chains;
    return state;
}

void BandedPicture::Draw(int band, RedrawState& state) const
{
    const int top = band * bandHeight_;
    CreateBand(state, width_, height_, top, std::min(bandHeight_, height_ - top));
    DrawSpiral(state, archimedean_);
}

} // namespace varnik
