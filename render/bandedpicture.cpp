// A picture drawn band by band: what its bands share, worked out once.
#include "bandedpicture.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "places.h"
#include "redraw.h"
#include "strtoint.h"

namespace varnik {

BandedPicture::BandedPicture(const std::string& spacing, const std::string& length, bool archimedean, int width,
    int height, const Marking* marking, int threads)
    : archimedean_(archimedean), width_(width), height_(height)
{
    SpiralValues values;
    ReadValues(shared_, values, spacing, length, archimedean);
    bandHeight_ = std::clamp((1 << 23) / std::max(width, 1), 16, std::max(height, 16));
    std::int64_t tableEnd = shared_.MaxNumber;
    if (archimedean) {
        chains_ = WalkArchimedeanChains(shared_.Abstand, shared_.MaxNumber, width, height);
        tableEnd = std::min<std::int64_t>(tableEnd, chains_.LastNumber);
        shared_.Chains = &chains_;
    } else {
        const SpiralPicture picture = DescribePicture(shared_.Abstand, shared_.Laenge, false, width, height);
        tableEnd = std::min(tableEnd, LastVisibleNumber(picture));
    }
    bits_.emplace(tableEnd, threads);
    shared_.PrimeBits = &*bits_;
    MarkNumbers(shared_, marking, archimedean, width, height);
}

BandedPicture::BandedPicture(const std::string& spacing, std::uint64_t start, std::uint64_t centre, int width,
    int height, const Marking* marking)
    : archimedean_(false), width_(width), height_(height)
{
    const std::int32_t Abstand = StrToInt(spacing);
    if (Abstand < 1 || Abstand > 1000) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " is not from 1 to 1000");
    }
    view_ = ViewCentredOn(Abstand, start, centre, width, height);
    CheckSquareView(*view_);
    shared_.Abstand = Abstand;
    bandHeight_ = std::clamp((1 << 23) / std::max(width, 1), 16, std::max(height, 16));
    if (marking != nullptr) {
        viewMarking_ = *marking;
    }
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
    if (view_) {
        DrawSquareViewBand(*view_, ViewMarking(), top, state.Buffer);
    } else {
        DrawSpiral(state, archimedean_);
    }
}

} // namespace varnik
