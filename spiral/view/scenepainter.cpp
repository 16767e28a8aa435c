// Views drawn again fast when only their centre moved.
#include "scenepainter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace varnik {

namespace {

// Moves the pixels of picture that stay in sight when its view's centre moves by
// (dx, dy), less than its size: the new pixel (x, y) shows what the old one
// (x + dx, y + dy) showed. The strips the move uncovers keep their old pixels,
// for the caller to draw.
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

// Whether next shows the same as last but for its centre.
bool OnlyMoved(const View& last, const View& next)
{
    View moved = last;
    moved.CenterX = next.CenterX;
    moved.CenterY = next.CenterY;
    return moved == next;
}

// Draws the rows top to top + height - 1 of the scene's picture into picture, in
// horizontal bands on the machine's cores where the layout's bands are narrow: a
// big picture (a 4K screen) is then ready sooner.
void DrawRows(const Scene& scene, int top, int height, TBitmap& picture)
{
    const int width = scene.Width();
    const long long pixels = static_cast<long long>(width) * height;
    const int threads = pixels < 1'000'000 || !InfoOf(scene.GetView().layout).bandsNarrow
        ? 1
        : static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8));
    const auto band = [&](int first, int rows) {
        TBitmap part(MaxBandSide);
        part.SetWidth(width);
        part.SetHeight(rows);
        scene.DrawPart(0, first, part);
        for (int y = 0; y < rows; ++y) {
            std::memcpy(picture.ScanLine(first + y), part.ScanLine(y), static_cast<std::size_t>(width) * sizeof(TColor));
        }
    };
    if (threads == 1 && top == 0 && height == picture.Height()) {
        scene.DrawPart(0, 0, picture); // the whole picture in place: no copy of its pixels
        return;
    }
    if (threads == 1) {
        band(top, height);
        return;
    }
    std::vector<std::thread> workers;
    const int rows = (height + threads - 1) / threads;
    for (int first = top + rows; first < top + height; first += rows) {
        const int count = std::min(rows, top + height - first);
        workers.emplace_back([&band, first, count] { band(first, count); });
    }
    band(top, std::min(rows, height));
    for (std::thread& worker : workers) {
        worker.join();
    }
}

} // namespace

Pan PanOf(int width, int height, std::int64_t dx, std::int64_t dy)
{
    Pan pan;
    if (std::abs(dx) >= width || std::abs(dy) >= height) {
        pan.rows = {0, 0, width, height}; // nothing stays in sight
        return pan;
    }
    const int sx = static_cast<int>(dx);
    const int sy = static_cast<int>(dy);
    pan.keeps = true;
    pan.rows = {0, sy >= 0 ? height - sy : 0, width, std::abs(sy)};
    pan.columns = {sx >= 0 ? width - sx : 0, std::max(0, -sy), std::abs(sx), height - std::abs(sy)};
    return pan;
}

void ScenePainter::DrawStrip(const Scene& scene, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    TBitmap strip(MaxBandSide);
    strip.SetWidth(width);
    strip.SetHeight(height);
    scene.DrawPart(left, top, strip);
    for (int y = 0; y < height; ++y) {
        std::memcpy(picture_.ScanLine(top + y) + left, strip.ScanLine(y), static_cast<std::size_t>(width) * sizeof(TColor));
    }
    drawnPixels_ += static_cast<long long>(width) * height;
}

const TBitmap& ScenePainter::Draw(const View& view)
{
    auto scene = std::make_shared<const Scene>(view);
    const View* last = scene_ ? &scene_->GetView() : nullptr;
    const std::int64_t dx = last ? view.CenterX - last->CenterX : 0;
    const std::int64_t dy = last ? view.CenterY - last->CenterY : 0;
    const Pan pan = PanOf(view.Width, view.Height, dx, dy);
    const bool moved = last && OnlyMoved(*last, view) && pan.keeps && picture_.HasImage();
    drawnPixels_ = 0;
    if (!moved) {
        picture_ = TBitmap(MaxBandSide); // a fresh white image even at the same size
        picture_.SetWidth(view.Width);
        picture_.SetHeight(view.Height);
        if (picture_.HasImage()) {
            DrawRows(*scene, 0, view.Height, picture_);
        }
        drawnPixels_ = static_cast<long long>(view.Width) * view.Height;
    } else {
        MoveKeptPixels(picture_, static_cast<int>(dx), static_cast<int>(dy));
        for (const PixelStrip& strip : {pan.rows, pan.columns}) {
            DrawStrip(*scene, strip.left, strip.top, strip.width, strip.height);
        }
    }
    scene_ = std::move(scene);
    return picture_;
}

} // namespace varnik
