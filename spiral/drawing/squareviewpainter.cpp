// Views drawn again fast when only their centre moved.
#include "squareviewpainter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace varnik {

void MoveKeptPixels(TBitmap& picture, int dx, int dy)
{
    const int h = picture.Height();
    const auto rowBytes = static_cast<std::size_t>(picture.Width() - std::abs(dx)) * sizeof(TColor);
    const auto moveRow = [&](int y) {
        std::memmove(picture.ScanLine(y) + std::max(0, -dx), picture.ScanLine(y + dy) + std::max(0, dx), rowBytes);
    };
    if (dy >= 0) {
        for (int y = 0; y < h - dy; ++y) {
            moveRow(y);
        }
    } else {
        for (int y = h - 1; y >= -dy; --y) {
            moveRow(y);
        }
    }
}

void SquareViewPainter::DrawWhole(const SquareView& view, const Marking* marking)
{
    CheckSquareView(view);
    picture_ = TBitmap(MaxBandSide); // a fresh white image even at the same size
    picture_.SetWidth(view.Width);
    picture_.SetHeight(view.Height);
    DrawSquareViewBand(view, marking, 0, picture_);
    drawnPixels_ = static_cast<long long>(view.Width) * view.Height;
}

void SquareViewPainter::DrawStrip(
    const SquareView& view, const Marking* marking, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    TBitmap strip(MaxBandSide);
    strip.SetWidth(width);
    strip.SetHeight(height);
    DrawSquareViewPart(view, marking, left, top, strip);
    for (int y = 0; y < height; ++y) {
        std::memcpy(picture_.ScanLine(top + y) + left, strip.ScanLine(y), static_cast<std::size_t>(width) * sizeof(TColor));
    }
    drawnPixels_ += static_cast<long long>(width) * height;
}

const TBitmap& SquareViewPainter::Draw(const SquareView& view, const Marking* marking)
{
    const std::optional<Marking> wanted = marking != nullptr ? std::optional<Marking>(*marking) : std::nullopt;
    const std::int64_t dx = last_ ? view.CenterX - last_->CenterX : 0;
    const std::int64_t dy = last_ ? view.CenterY - last_->CenterY : 0;
    const bool moved = last_ && last_->Abstand == view.Abstand && last_->Start == view.Start
        && last_->Width == view.Width && last_->Height == view.Height && lastMarking_ == wanted
        && std::abs(dx) < view.Width && std::abs(dy) < view.Height && picture_.HasImage();
    if (!moved) {
        DrawWhole(view, marking);
    } else {
        CheckSquareView(view);
        const int w = view.Width;
        const int h = view.Height;
        const int sx = static_cast<int>(dx);
        const int sy = static_cast<int>(dy);
        MoveKeptPixels(picture_, sx, sy);
        drawnPixels_ = 0;
        // The uncovered rows across the whole width, then the uncovered columns of the rest.
        const int keptTop = std::max(0, -sy);
        const int keptRows = h - std::abs(sy);
        DrawStrip(view, marking, 0, sy >= 0 ? h - sy : 0, w, std::abs(sy));
        DrawStrip(view, marking, sx >= 0 ? w - sx : 0, keptTop, std::abs(sx), keptRows);
    }
    last_ = view;
    lastMarking_ = wanted;
    return picture_;
}

} // namespace varnik
