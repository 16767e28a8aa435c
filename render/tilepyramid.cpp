// A banded picture as a Deep Zoom picture pyramid: tiles of every level, made as the bands come.
#include "tilepyramid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "bandpipeline.h"
#include "output.h"
#include "replacefile.h"
#include "tilepng.h"

namespace varnik {

namespace {

void WriteNewFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int error = fd < 0 ? errno : WriteAll(fd, bytes);
    if (fd >= 0 && ::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        throw WriteFailed("cannot write " + path + ": " + std::strerror(error));
    }
}

void MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) != 0) {
        throw WriteFailed("cannot create the folder " + path + ": " + std::strerror(errno));
    }
}

// The mean of the up to four pixels (a, b, c, d) that exist, per channel,
// rounded to the nearest.
TColor Mean(const TColor* pixels[], int count)
{
    TColor mean = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += (pixels[i][0] >> shift) & 0xFF;
        }
        mean |= ((sum + static_cast<unsigned>(count) / 2) / static_cast<unsigned>(count)) << shift;
    }
    return mean;
}

// The mean of four pixels, each channel rounded to the nearest (halves up): the
// red and blue sums share one word 16 bits apart, green has its own.
TColor MeanOfFour(TColor a, TColor b, TColor c, TColor d)
{
    const std::uint32_t redBlue = (a & 0xFF00FF) + (b & 0xFF00FF) + (c & 0xFF00FF) + (d & 0xFF00FF) + 0x020002;
    const std::uint32_t green = (a & 0xFF00) + (b & 0xFF00) + (c & 0xFF00) + (d & 0xFF00) + 0x0200;
    return 0xFF000000 | ((redBlue >> 2) & 0xFF00FF) | ((green >> 2) & 0xFF00);
}

// Row y of a level from rows 2y (upper) and 2y + 1 (lower, or none at an odd end)
// of the level above, which is width pixels wide.
void Halve(const TColor* upper, const TColor* lower, int width, std::vector<TColor>& out)
{
    out.resize(static_cast<std::size_t>((width + 1) / 2));
    int x = 0;
    if (lower != nullptr) {
        for (; 2 * x + 1 < width; ++x) {
            out[static_cast<std::size_t>(x)]
                = MeanOfFour(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
        }
    }
    for (; 2 * x < width; ++x) { // an odd last column or row: the pixels that exist
        const TColor* pixels[4];
        int count = 0;
        pixels[count++] = upper + 2 * x;
        if (2 * x + 1 < width) {
            pixels[count++] = upper + 2 * x + 1;
        }
        if (lower != nullptr) {
            pixels[count++] = lower + 2 * x;
            if (2 * x + 1 < width) {
                pixels[count++] = lower + 2 * x + 1;
            }
        }
        out[static_cast<std::size_t>(x)] = Mean(pixels, count);
    }
}

// One level of the pyramid, filled row by row from the top.
struct Level {
    int width = 0;
    int height = 0;
    std::string folder;
    std::vector<TColor> rows; // rows top to received - 1, width pixels each
    int top = 0;
    int received = 0;
    int nextTileRow = 0;
    std::vector<TColor> even;   // the last even row, waiting for the odd row below it
    std::vector<TColor> halved; // the row made for the level below, reused so no row is allocated
};

class PyramidBuilder {
public:
    PyramidBuilder(const std::string& files, int width, int height, int threads, Compression compression)
        : threads_(threads), compression_(compression)
    {
        levels_.resize(static_cast<std::size_t>(PyramidMaxLevel(width, height)) + 1);
        for (std::size_t l = levels_.size(); l-- > 0;) {
            Level& level = levels_[l];
            level.width = width;
            level.height = height;
            level.folder = files + "/" + std::to_string(l);
            MakeFolder(level.folder);
            // at most a row of tiles and the overlap above it, so the rows never grow past it
            level.rows.reserve(static_cast<std::size_t>(width) * (TileSize + 2 * TileOverlap));
            width = (width + 1) / 2;
            height = (height + 1) / 2;
        }
    }

    // The next row of the full-size picture.
    void AddRow(const TColor* row) { Push(levels_.size() - 1, row); }

    bool Complete() const
    {
        return std::all_of(levels_.begin(), levels_.end(), [](const Level& l) { return l.received == l.height; });
    }

private:
    void Push(std::size_t index, const TColor* row)
    {
        Level& level = levels_[index];
        const int y = level.received;
        const auto width = static_cast<std::size_t>(level.width);
        level.rows.insert(level.rows.end(), row, row + width);
        ++level.received;
        if (index > 0) {
            if (y % 2 == 1) {
                Halve(level.even.data(), row, level.width, level.halved);
                Push(index - 1, level.halved.data());
            } else if (y == level.height - 1) {
                Halve(row, nullptr, level.width, level.halved);
                Push(index - 1, level.halved.data());
            } else {
                level.even.assign(row, row + width);
            }
        }
        const int tileRowEnd = std::min(level.height, (level.nextTileRow + 1) * TileSize + TileOverlap);
        if (level.received == tileRowEnd) {
            WriteTileRow(level);
            const int keep = (level.nextTileRow + 1) * TileSize - TileOverlap; // the next row's overlap
            const int dropped = std::min(keep, level.received) - level.top;
            level.rows.erase(level.rows.begin(), level.rows.begin() + static_cast<std::ptrdiff_t>(width) * dropped);
            level.top = keep;
            ++level.nextTileRow;
        }
    }

    // Encodes and writes the tiles of the level's next row of tiles, the columns
    // shared out among the threads.
    void WriteTileRow(const Level& level)
    {
        const int row = level.nextTileRow;
        const int y0 = std::max(0, row * TileSize - TileOverlap);
        const int y1 = std::min(level.height, (row + 1) * TileSize + TileOverlap);
        const int columns = (level.width + TileSize - 1) / TileSize;
        SharePieces(columns, threads_, [&](std::int64_t column) {
            const int x0 = std::max(0, static_cast<int>(column) * TileSize - TileOverlap);
            const int x1 = std::min(level.width, (static_cast<int>(column) + 1) * TileSize + TileOverlap);
            const TColor* pixels = level.rows.data()
                + static_cast<std::size_t>(y0 - level.top) * static_cast<std::size_t>(level.width)
                + static_cast<std::size_t>(x0);
            WriteNewFile(level.folder + "/" + std::to_string(column) + "_" + std::to_string(row) + ".png",
                EncodeTilePng(pixels, x1 - x0, y1 - y0, static_cast<std::size_t>(level.width), compression_));
        });
    }

    int threads_;
    Compression compression_;
    std::vector<Level> levels_; // by level: 0 is one pixel, the last the full picture
};

} // namespace

int PyramidMaxLevel(int width, int height)
{
    const int side = std::max(width, height);
    int level = 0;
    while ((1LL << level) < side) {
        ++level;
    }
    return level;
}

void WriteTilePyramid(
    const BandedPicture& picture, const std::string& folder, int threads, Compression compression, Progress& progress)
{
    const std::string files = folder + "/" + PyramidName + "_files";
    MakeFolder(files);
    PyramidBuilder builder(files, picture.Width(), picture.Height(), threads, compression);

    // The band's pixels leave with the result, so its state starts afresh every
    // band; they wait as pixels, so fewer threads draw than for a PNG. The tiles
    // are encoded on every thread.
    const int drawing = picture.ThreadsWithinBudget(threads, BandedPicture::BandsWait::AsPixels);
    BandStates states(picture, drawing);
    const int bands = picture.Bands();
    RunBands<TBitmap>(
        bands, drawing,
        [&](int band) { return states.Draw(band, [](TBitmap& pixels) { return std::move(pixels); }); },
        [&](int band, TBitmap& pixels) {
            for (int y = 0; y < pixels.Height(); ++y) {
                builder.AddRow(pixels.ScanLine(y));
            }
            pixels = TBitmap();
            progress.Update(static_cast<double>(band + 1) / bands);
        });
    if (!builder.Complete()) {
        throw WriteFailed("the picture pyramid is incomplete");
    }
    const std::string descriptor = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
        + "<Image xmlns=\"http://schemas.microsoft.com/deepzoom/2008\" Format=\"png\" Overlap=\""
        + std::to_string(TileOverlap) + "\" TileSize=\"" + std::to_string(TileSize) + "\">\n  <Size Width=\""
        + std::to_string(picture.Width()) + "\" Height=\"" + std::to_string(picture.Height()) + "\"/>\n</Image>\n";
    WriteNewFile(folder + "/" + PyramidName + ".dzi", descriptor);
    progress.Finish();
}

} // namespace varnik
