// A picture drawn band by band: what its bands share, worked out once.
#include "bandedpicture.h"

#include <algorithm>
#include <stdexcept>
#include <string>


namespace varnik {

namespace {

// A band of bandPixels pixels, but at least 128 rows while it stays within the
// largest: an Archimedean band walks every turn of the spiral, so very wide
// pictures need tall bands (20-row bands cost 60 % more at 100 000 pixels).
int BandHeightFor(int width, int height, int bandPixels)
{
    const int pixelsRows = bandPixels / std::max(width, 1);
    const int tallRows = std::min(128, BandedPicture::LargestBandPixels / std::max(width, 1));
    return std::clamp(std::max(pixelsRows, tallRows), 16, std::max(height, 16));
}

} // namespace

int BandedPicture::ThreadsWithinBudget(int threads, BandsWait waiting) const
{
    // A thread's band: four bytes a pixel drawn, a quarter byte packed, at most as
    // much again compressed, and two such compressed bands waiting to be written;
    // plus the compressor's state and the sieve's piece. Bands kept as indices:
    // four bytes a pixel drawn, and the pipeline holds at most two bands a
    // thread made or waiting, a byte a pixel.
    const auto pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(std::min(bandHeight_, height_));
    const std::size_t bands = waiting == BandsWait::Compressed ? pixels * 4 + pixels / 4 * 4 : pixels * 4 + 2 * pixels;
    const std::size_t perThread = bands + (std::size_t{2} << 20);
    return static_cast<int>(
        std::clamp<std::size_t>(BandMemoryBudget / perThread, 1, static_cast<std::size_t>(threads)));
}

BandedPicture::BandedPicture(const View& view, int threads, int bandPixels)
    : width_(view.Width),
      height_(view.Height),
      bandHeight_(BandHeightFor(view.Width, view.Height, bandPixels)),
      scene_(view, ThreadsWithinBudget(threads))
{
}

void BandedPicture::Draw(int band, TBitmap& buffer) const
{
    const int top = band * bandHeight_;
    const int rows = std::min(bandHeight_, height_ - top);
    if (buffer.HasImage() && buffer.Width() == width_ && buffer.Height() == rows) {
        buffer.Clear(); // a fresh white image in the last band's memory
    } else {
        buffer = TBitmap(MaxBandSide);
        buffer.SetWidth(width_);
        buffer.SetHeight(rows);
    }
    scene_.DrawPart(0, top, buffer);
}

} // namespace varnik
