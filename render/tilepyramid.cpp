// A banded picture as a Deep Zoom picture pyramid: tiles of every level, made as the bands come.
#include "tilepyramid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "bandpipeline.h"
#include "output.h"
#include "palette.h"
#include "pngwriter.h"
#include "replacefile.h"
#include "tilepng.h"
#include "tilerowqueue.h"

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

// The mean of count (1, 2 or 4) colours, per channel, rounded to the nearest
// (halves up).
TColor Mean(const TColor colours[], int count)
{
    TColor mean = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += (colours[i] >> shift) & 0xFF;
        }
        mean |= ((sum + static_cast<unsigned>(count) / 2) / static_cast<unsigned>(count)) << shift;
    }
    return mean;
}

// The mean of four colours, as Mean: the red and blue sums share one word 16
// bits apart, green has its own.
TColor MeanOfFour(TColor a, TColor b, TColor c, TColor d)
{
    const std::uint32_t redBlue = (a & 0xFF00FF) + (b & 0xFF00FF) + (c & 0xFF00FF) + (d & 0xFF00FF) + 0x020002;
    const std::uint32_t green = (a & 0xFF00) + (b & 0xFF00) + (c & 0xFF00) + (d & 0xFF00) + 0x0200;
    return 0xFF000000 | ((redBlue >> 2) & 0xFF00FF) | ((green >> 2) & 0xFF00);
}

// Row y of a level as colours, from rows 2y (upper) and 2y + 1 (lower, or none
// at an odd end) of the level above, width pixels wide, whose pixels have the
// colours colourOf(pixel): each the mean of the up to four above it, where an
// odd last row or column counts only the pixels that exist.
template <typename Pixel, typename ColourOf>
void HalveToColours(const Pixel* upper, const Pixel* lower, int width, ColourOf colourOf, std::vector<TColor>& out)
{
    out.resize(static_cast<std::size_t>((width + 1) / 2));
    int x = 0;
    if (lower != nullptr) {
        for (; 2 * x + 1 < width; ++x) {
            out[static_cast<std::size_t>(x)] = MeanOfFour(
                colourOf(upper[2 * x]), colourOf(upper[2 * x + 1]), colourOf(lower[2 * x]), colourOf(lower[2 * x + 1]));
        }
    }
    for (; 2 * x < width; ++x) {
        TColor colours[4];
        int count = 0;
        colours[count++] = colourOf(upper[2 * x]);
        if (2 * x + 1 < width) {
            colours[count++] = colourOf(upper[2 * x + 1]);
        }
        if (lower != nullptr) {
            colours[count++] = colourOf(lower[2 * x]);
            if (2 * x + 1 < width) {
                colours[count++] = colourOf(lower[2 * x + 1]);
            }
        }
        out[static_cast<std::size_t>(x)] = Mean(colours, count);
    }
}

// A colour's red (as the high byte) and blue, which tell apart the means of the
// means without the marking's red (MeansOfTheMeans).
std::size_t RedAndBlue(TColor colour) { return (colour >> 8 & 0xFF00) | (colour & 0xFF); }

// The level below the full picture, whose pixels are means of the picture's
// four colours: every mean of four, two (an odd last row or column) or one (the
// corner) of them, as a palette, and the index of each mean by the indices it
// is made of, so that the level is halved and its tiles encoded from indices.
class MeansOfTheFour {
public:
    MeansOfTheFour()
    {
        // The means without the marking's red first: the 15 of them are all a
        // tile holds where nothing is marked, so such a tile's indices fit four
        // bits as they are.
        for (const bool red : {false, true}) {
            for (unsigned key = 0; key < 256; ++key) {
                const bool hasRed = (key & 3) == 3 || ((key >> 2) & 3) == 3 || ((key >> 4) & 3) == 3 || key >> 6 == 3;
                if (hasRed == red) {
                    four_[key] = IndexOf(MeanOfFour(PosterPalette[key & 3], PosterPalette[(key >> 2) & 3],
                        PosterPalette[(key >> 4) & 3], PosterPalette[key >> 6]));
                }
            }
            if (!red) {
                withoutRed_ = Size();
            }
        }
        for (unsigned key = 0; key < 16; ++key) {
            const TColor pair[] = {PosterPalette[key & 3], PosterPalette[key >> 2]};
            two_[key] = IndexOf(Mean(pair, 2));
        }
        for (unsigned key = 0; key < 4; ++key) {
            one_[key] = IndexOf(PosterPalette[key]);
        }
        // The channels' sums of each pair of the means, ten bits each: blue from
        // bit 0, green from 10, red from 20.
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            for (std::size_t j = 0; j < palette_.size(); ++j) {
                std::uint32_t sums = 0;
                for (int channel = 0; channel < 3; ++channel) {
                    sums += (((palette_[i] >> (8 * channel)) & 0xFF) + ((palette_[j] >> (8 * channel)) & 0xFF))
                        << (10 * channel);
                }
                pairSums_[i << 6 | j] = sums;
            }
        }
    }

    const TColor* Palette() const { return palette_.data(); }
    int Size() const { return static_cast<int>(palette_.size()); }
    int WithoutRed() const { return withoutRed_; } // the first of the palette: the means without the marking's red

    // Row y of the level from rows 2y and 2y + 1 (or none) of the picture's
    // indices, width pixels wide, into the (width + 1) / 2 at out.
    void Halve(const std::uint8_t* upper, const std::uint8_t* lower, int width, std::uint8_t* out) const
    {
        int x = 0;
        if (lower != nullptr) {
            // The four indices as one key, a loop that runs on vectors, then the
            // keys looked up in place.
            const int pairs = width / 2;
            std::uint8_t* const keys = out;
            for (int i = 0; i < pairs; ++i) {
                keys[i] = static_cast<std::uint8_t>(
                    upper[2 * i] | upper[2 * i + 1] << 2 | lower[2 * i] << 4 | lower[2 * i + 1] << 6);
            }
            for (int i = 0; i < pairs; ++i) {
                keys[i] = four_[keys[i]];
            }
            x = pairs;
            if (2 * x < width) {
                out[static_cast<std::size_t>(x)] = two_[upper[2 * x] | lower[2 * x] << 2];
            }
            return;
        }
        for (; 2 * x + 1 < width; ++x) {
            out[static_cast<std::size_t>(x)] = two_[upper[2 * x] | upper[2 * x + 1] << 2];
        }
        if (2 * x < width) {
            out[static_cast<std::size_t>(x)] = one_[upper[2 * x]];
        }
    }

    // Row y of the level below this one of means, as colours, from rows 2y and
    // 2y + 1 (or none) of its indices, width pixels wide: each pixel the mean of
    // the up to four above it, as HalveToColours makes it, from two sums of pairs.
    void HalveToColours(const std::uint8_t* upper, const std::uint8_t* lower, int width, std::vector<TColor>& out) const
    {
        if (lower == nullptr) {
            varnik::HalveToColours(upper, lower, width, [this](std::uint8_t i) { return palette_[i]; }, out);
            return;
        }
        out.resize(static_cast<std::size_t>((width + 1) / 2));
        const int pairs = width / 2;
        for (int x = 0; x < pairs; ++x) {
            const std::uint32_t sums = SumsOfFour(upper, lower, x);
            out[static_cast<std::size_t>(x)] =
                0xFF000000 | ((sums >> 6) & 0xFF0000) | ((sums >> 4) & 0xFF00) | ((sums >> 2) & 0xFF);
        }
        if (2 * pairs < width) {
            const TColor column[] = {palette_[upper[2 * pairs]], palette_[lower[2 * pairs]]};
            out[static_cast<std::size_t>(pairs)] = Mean(column, 2);
        }
    }

    // The same row as indices of the means of these means without red, found by
    // their red and blue in byRedAndBlue (MeansOfTheMeans); throws if the rows
    // above hold a mean with the marking's red.
    void HalveToMeansOfMeans(const std::uint8_t* upper, const std::uint8_t* lower, int width,
        const std::uint8_t* byRedAndBlue, std::vector<TColor>& colours, std::vector<std::uint8_t>& out) const
    {
        std::uint8_t highest = 0;
        for (int x = 0; x < width; ++x) {
            highest = std::max(highest, upper[x]);
        }
        for (int x = 0; lower != nullptr && x < width; ++x) {
            highest = std::max(highest, lower[x]);
        }
        if (highest >= withoutRed_) {
            throw std::logic_error("the marking's red in a pyramid of a picture without marks");
        }
        out.resize(static_cast<std::size_t>((width + 1) / 2));
        if (lower == nullptr || width % 2 == 1) { // a row with an edge, by way of its colours
            HalveToColours(upper, lower, width, colours);
            for (std::size_t x = 0; x < colours.size(); ++x) {
                out[x] = byRedAndBlue[RedAndBlue(colours[x])];
            }
            return;
        }
        for (int x = 0; x < width / 2; ++x) {
            const std::uint32_t sums = SumsOfFour(upper, lower, x);
            // red's mean from bits 22 to 29 to 8 to 15, blue's from 2 to 9 to 0 to 7
            out[static_cast<std::size_t>(x)] = byRedAndBlue[((sums >> 14) & 0xFF00) | ((sums >> 2) & 0xFF)];
        }
    }

private:
    // The channels' sums of the four pixels above pixel x, each plus 2, so that
    // its bits from 2 on are the mean rounded to the nearest, halves up.
    std::uint32_t SumsOfFour(const std::uint8_t* upper, const std::uint8_t* lower, int x) const
    {
        constexpr std::uint32_t halfUp = 2 | 2 << 10 | 2 << 20;
        return pairSums_[upper[2 * x] << 6 | upper[2 * x + 1]] + pairSums_[lower[2 * x] << 6 | lower[2 * x + 1]] + halfUp;
    }

    std::uint8_t IndexOf(TColor colour)
    {
        const auto found = std::find(palette_.begin(), palette_.end(), colour);
        if (found != palette_.end()) {
            return static_cast<std::uint8_t>(found - palette_.begin());
        }
        palette_.push_back(colour);
        return static_cast<std::uint8_t>(palette_.size() - 1);
    }

    std::vector<TColor> palette_; // at most 4 + 10 + 35 colours, so six bits index them
    std::uint8_t four_[256] = {};
    std::uint8_t two_[16] = {};
    std::uint8_t one_[4] = {};
    std::uint32_t pairSums_[64 * 64] = {}; // by the pair's indices, six bits each
    int withoutRed_ = 0;
};

// The level below the means of the four colours when nothing is marked: every
// mean of four, two or one of the means without red, as a palette (221 colours),
// and each one's index by its red and blue, which part them all (checked when
// made: if two shared them, or there were more than 256, the level would stay
// one of colours), so that the level is kept and encoded as indices.
class MeansOfTheMeans {
public:
    explicit MeansOfTheMeans(const TColor* means, int count)
    {
        std::vector<TColor> colours;
        for (int a = 0; a < count; ++a) {
            colours.push_back(means[a]);
            for (int b = a; b < count; ++b) {
                const TColor pair[] = {means[a], means[b]};
                colours.push_back(Mean(pair, 2));
                for (int c = b; c < count; ++c) {
                    for (int d = c; d < count; ++d) {
                        colours.push_back(MeanOfFour(means[a], means[b], means[c], means[d]));
                    }
                }
            }
        }
        std::vector<bool> taken(table_.size());
        for (const TColor colour : colours) {
            const std::size_t key = RedAndBlue(colour);
            if (taken[key] && palette_[table_[key]] == colour) {
                continue;
            }
            if (taken[key] || palette_.size() == 256) {
                palette_.clear();
                return;
            }
            taken[key] = true;
            table_[key] = static_cast<std::uint8_t>(palette_.size());
            palette_.push_back(colour);
        }
    }

    bool Usable() const { return !palette_.empty(); }
    const TColor* Palette() const { return palette_.data(); }
    int Size() const { return static_cast<int>(palette_.size()); }

    // The index of each colour of the palette by its red (high byte) and blue.
    const std::uint8_t* ByRedAndBlue() const { return table_.data(); }

private:
    std::vector<TColor> palette_;
    std::array<std::uint8_t, 1 << 16> table_ = {}; // by red and blue
};

// A band's pixels as indices of PosterPalette; the buffer is left uninitialised
// when made, and reused for later bands. With it, on the thread that drew it,
// the rows of the level below that its pairs of rows make when that level is of
// means of the four colours (a pair across two bands is left to the thread that
// takes the bands in order).
struct IndexBand {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
    int top = 0;  // the band's first row
    int rows = 0;
    std::vector<std::uint8_t> halved; // rows halvedTop to halvedTop + halvedRows - 1 of the level below
    int halvedTop = 0;
    int halvedRows = 0;

    // Row y of the level below, or null when this band did not make it.
    const std::uint8_t* HalvedRow(int y, std::size_t halfWidth) const
    {
        return y >= halvedTop && y < halvedTop + halvedRows
            ? halved.data() + static_cast<std::size_t>(y - halvedTop) * halfWidth
            : nullptr;
    }
};

// One level of the pyramid, filled row by row from the top: the two highest as
// palette indices, one byte a pixel (the picture's four colours, then their
// means), the others as colours.
struct Level {
    int width = 0;
    int height = 0;
    std::string folder;
    const TColor* palette = nullptr;   // the colours of indices; null for a level of colours
    int paletteSize = 0;
    std::vector<std::uint8_t> indices; // rows top to received - 1, width pixels each
    std::vector<TColor> colours;       // the same, for a level of colours
    std::size_t rowsCapacity = 0; // pixels: a row of tiles and the overlap above and below it
    int top = 0;
    int received = 0;
    int nextTileRow = 0;
    std::vector<std::uint8_t> halvedIndices; // the row made for the level below, reused so no row is allocated
    std::vector<TColor> halvedColours;
    // The full-size level's rows stay in the bands they were drawn in: a pointer
    // to each row from top on, and the bands that hold them.
    std::vector<const std::uint8_t*> rowPointers;
    std::deque<std::shared_ptr<const IndexBand>> bands;
    // rows of tiles written and given back, for the rows to come (room for a few
    // is reserved, so that giving one back never allocates)
    std::vector<std::vector<std::uint8_t>> spareIndices;
    std::vector<std::vector<TColor>> spareColours;

    template <typename Pixel> std::vector<Pixel>& Rows()
    {
        if constexpr (std::is_same_v<Pixel, TColor>) {
            return colours;
        } else {
            return indices;
        }
    }
    template <typename Pixel> std::vector<std::vector<Pixel>>& Spare()
    {
        if constexpr (std::is_same_v<Pixel, TColor>) {
            return spareColours;
        } else {
            return spareIndices;
        }
    }
};

class PyramidBuilder {
public:
    // palette: the full picture's colours, PosterPalette or a longer one (the
    // discs by the count of prime factors), whose level below is kept as colours.
    // marked: whether the marking's red can appear.
    PyramidBuilder(const std::string& files, int width, int height, int threads, Compression compression,
        const TColor* palette, int paletteSize, bool marked)
        : compression_(compression),
          // rows of tiles that wait or are being written: about two of the full
          // picture's, a byte a pixel
          queue_(threads, 2 * static_cast<std::size_t>(width) * (TileSize + 2 * TileOverlap))
    {
        levels_.resize(static_cast<std::size_t>(PyramidMaxLevel(width, height)) + 1);
        for (std::size_t l = levels_.size(); l-- > 0;) {
            Level& level = levels_[l];
            level.width = width;
            level.height = height;
            level.folder = files + "/" + std::to_string(l);
            MakeFolder(level.folder);
            // at most a row of tiles and the overlap above it, so the rows never grow past it
            const std::size_t rows = static_cast<std::size_t>(width) * (TileSize + 2 * TileOverlap);
            level.rowsCapacity = rows;
            level.spareIndices.reserve(4);
            level.spareColours.reserve(4);
            if (l + 1 == levels_.size()) { // its rows stay in the bands (AddBand)
                level.palette = palette;
                level.paletteSize = paletteSize;
            } else if (l + 2 == levels_.size() && palette == PosterPalette) {
                level.palette = means_.Palette();
                level.paletteSize = means_.Size();
                level.indices.reserve(rows);
            } else if (l + 3 == levels_.size() && palette == PosterPalette && !marked && meansOfMeans_.Usable()) {
                level.palette = meansOfMeans_.Palette();
                level.paletteSize = meansOfMeans_.Size();
                level.indices.reserve(rows);
            } else {
                level.colours.reserve(rows);
            }
            width = (width + 1) / 2;
            height = (height + 1) / 2;
        }
    }

    // On the thread that drew it: the rows of the level below that the band's
    // pairs of rows make, when that level is of means of the four colours.
    void HalveBand(IndexBand& band) const
    {
        band.halvedRows = 0;
        const Level& full = levels_.back();
        if (levels_.size() < 2 || full.palette != PosterPalette) {
            return;
        }
        const auto width = static_cast<std::size_t>(full.width);
        const auto halfWidth = (width + 1) / 2;
        const int end = band.top + band.rows;
        int y = band.top + band.top % 2; // the first row of a pair
        band.halvedTop = y / 2;
        // pairs inside the band, and the picture's last row on its own when odd
        const int rows = std::max(0, (std::min(end, full.height) - y + (end == full.height ? 1 : 0)) / 2);
        band.halved.resize(static_cast<std::size_t>(rows) * halfWidth);
        for (int i = 0; i < rows; ++i, y += 2) {
            const std::uint8_t* upper = band.bytes.get() + static_cast<std::size_t>(y - band.top) * width;
            means_.Halve(upper, y + 1 < end ? upper + width : nullptr, full.width,
                band.halved.data() + static_cast<std::size_t>(i) * halfWidth);
        }
        band.halvedRows = rows;
    }

    // The next band of the full-size picture, as indices of its palette, in
    // order; its rows stay where they are until their tiles are written.
    void AddBand(const std::shared_ptr<const IndexBand>& band)
    {
        const std::size_t index = levels_.size() - 1;
        Level& level = levels_[index];
        const auto width = static_cast<std::size_t>(level.width);
        const auto halfWidth = (width + 1) / 2;
        level.bands.push_back(band);
        for (int i = 0; i < band->rows; ++i) {
            const int y = level.received;
            const std::uint8_t* row = band->bytes.get() + static_cast<std::size_t>(i) * width;
            level.rowPointers.push_back(row);
            ++level.received;
            if (index > 0 && (y % 2 == 1 || y == level.height - 1)) {
                // the row of the level below that this row ends
                const std::uint8_t* halved = band->HalvedRow(y / 2, halfWidth);
                if (halved != nullptr) {
                    Push(index - 1, halved);
                } else if (y % 2 == 1) {
                    HalveInto(level, level.rowPointers[static_cast<std::size_t>(y - 1 - level.top)], row, index);
                } else {
                    HalveInto(level, row, static_cast<const std::uint8_t*>(nullptr), index);
                }
            }
            if (level.received == std::min(level.height, (level.nextTileRow + 1) * TileSize + TileOverlap)) {
                QueueFullTileRow(level);
            }
        }
    }

    // Returns once every tile is written; throws the first failure.
    void Finish() { queue_.Finish(); }

    bool Complete() const
    {
        return std::all_of(levels_.begin(), levels_.end(), [](const Level& l) { return l.received == l.height; });
    }

private:
    template <typename Pixel> void Push(std::size_t index, const Pixel* row)
    {
        Level& level = levels_[index];
        const int y = level.received;
        const auto width = static_cast<std::size_t>(level.width);
        std::vector<Pixel>& rows = level.Rows<Pixel>();
        rows.insert(rows.end(), row, row + width); // within the capacity reserved, so rows never move
        ++level.received;
        if (index > 0) {
            // the rows halved as they lie in rows: the even row above an odd one is
            // always there, as a row of tiles keeps the overlap from an odd row on
            static_assert((TileSize - TileOverlap) % 2 == 1, "the overlap kept begins on an odd row");
            const Pixel* stored = rows.data() + static_cast<std::size_t>(y - level.top) * width;
            if (y % 2 == 1) {
                HalveInto(level, stored - width, stored, index);
            } else if (y == level.height - 1) {
                HalveInto(level, stored, static_cast<const Pixel*>(nullptr), index);
            }
        }
        const int tileRowEnd = std::min(level.height, (level.nextTileRow + 1) * TileSize + TileOverlap);
        if (level.received == tileRowEnd) {
            QueueTileRow(level, rows);
        }
    }

    // The row of the level below index from two rows (or one) of this level.
    template <typename Pixel> void HalveInto(Level& level, const Pixel* upper, const Pixel* lower, std::size_t index)
    {
        if constexpr (std::is_same_v<Pixel, TColor>) {
            HalveToColours(
                upper, lower, level.width, [](TColor c) { return c; }, level.halvedColours);
            Push(index - 1, level.halvedColours.data());
        } else if (level.palette == PosterPalette) {
            level.halvedIndices.resize(static_cast<std::size_t>((level.width + 1) / 2));
            means_.Halve(upper, lower, level.width, level.halvedIndices.data());
            Push(index - 1, level.halvedIndices.data());
        } else if (level.palette == means_.Palette()) {
            if (levels_[index - 1].palette != nullptr) { // the means of the means, as indices
                means_.HalveToMeansOfMeans(
                    upper, lower, level.width, meansOfMeans_.ByRedAndBlue(), level.halvedColours, level.halvedIndices);
                Push(index - 1, level.halvedIndices.data());
            } else {
                means_.HalveToColours(upper, lower, level.width, level.halvedColours);
                Push(index - 1, level.halvedColours.data());
            }
        } else {
            const TColor* palette = level.palette;
            HalveToColours(
                upper, lower, level.width, [palette](std::uint8_t i) { return palette[i]; }, level.halvedColours);
            Push(index - 1, level.halvedColours.data());
        }
    }

    // A spare buffer of rows, emptied, or a new one.
    template <typename Pixel> std::vector<Pixel> TakeSpare(std::vector<std::vector<Pixel>>& spare)
    {
        std::vector<Pixel> buffer;
        const std::lock_guard lock(spareMutex_);
        if (!spare.empty()) {
            buffer = std::move(spare.back());
            spare.pop_back();
            buffer.clear();
        }
        return buffer;
    }

    // Hands the level's next row of tiles, with its rows, to the queue, and starts
    // the row after it with the overlap they share.
    template <typename Pixel> void QueueTileRow(Level& level, std::vector<Pixel>& rows)
    {
        const int row = level.nextTileRow;
        const int top = level.top;
        const int keep = (row + 1) * TileSize - TileOverlap; // the next row's overlap begins here
        const auto stride = static_cast<std::size_t>(level.width);
        std::vector<Pixel> next = TakeSpare(level.Spare<Pixel>());
        next.reserve(level.rowsCapacity);
        if (keep < level.received) {
            next.assign(rows.begin() + static_cast<std::ptrdiff_t>(stride) * (keep - top), rows.end());
        }
        const std::size_t bytes = rows.capacity() * sizeof(Pixel);
        const int columns = (level.width + TileSize - 1) / TileSize;
        // The rows go back to the level's spares once the last tile is written,
        // so that their memory is not mapped and faulted in anew for every row.
        const std::shared_ptr<const std::vector<Pixel>> pixels(
            new std::vector<Pixel>(std::move(rows)), [this, &level](std::vector<Pixel>* used) {
                {
                    const std::lock_guard lock(spareMutex_);
                    std::vector<std::vector<Pixel>>& spare = level.Spare<Pixel>();
                    if (spare.size() < spare.capacity()) { // never allocates, so never throws
                        spare.push_back(std::move(*used));
                    }
                }
                delete used;
            });
        queue_.Add(columns, bytes,
            [this, &level, row, top, stride, pixels](int column) {
                const int y0 = std::max(0, row * TileSize - TileOverlap);
                const int y1 = std::min(level.height, (row + 1) * TileSize + TileOverlap);
                const int x0 = std::max(0, column * TileSize - TileOverlap);
                const int x1 = std::min(level.width, (column + 1) * TileSize + TileOverlap);
                const Pixel* at = pixels->data() + static_cast<std::size_t>(y0 - top) * stride + static_cast<std::size_t>(x0);
                std::string png;
                // The levels below the full picture, a third of its pixels but
                // nearly as many bytes at four and eight bits a pixel, at the
                // fastest level when fast.
                const Compression compression = compression_ == Compression::Fast ? Compression::Fastest : compression_;
                if constexpr (std::is_same_v<Pixel, TColor>) {
                    png = EncodeTilePng(at, x1 - x0, y1 - y0, stride, compression);
                } else {
                    thread_local std::vector<const std::uint8_t*> tileRows;
                    tileRows.resize(static_cast<std::size_t>(y1 - y0));
                    for (int y = 0; y < y1 - y0; ++y) {
                        tileRows[static_cast<std::size_t>(y)] = at + static_cast<std::size_t>(y) * stride;
                    }
                    png = EncodeIndexedTilePng(
                        tileRows.data(), x1 - x0, y1 - y0, level.palette, level.paletteSize, compression);
                }
                WriteNewFile(level.folder + "/" + std::to_string(column) + "_" + std::to_string(row) + ".png", png);
            });
        rows = std::move(next);
        level.top = keep;
        ++level.nextTileRow;
    }

    // Hands the full level's next row of tiles to the queue: its rows' pointers and
    // the bands that hold them, which go back once the tiles are written.
    void QueueFullTileRow(Level& level)
    {
        const int row = level.nextTileRow;
        const int keep = (row + 1) * TileSize - TileOverlap; // the next row's overlap begins here
        const int columns = (level.width + TileSize - 1) / TileSize;
        // the rows from top on are exactly this row of tiles and its overlap
        const std::size_t bytes = level.rowPointers.size() * static_cast<std::size_t>(level.width);
        queue_.Add(columns, bytes,
            [this, &level, row, rows = level.rowPointers,
                bands = std::vector<std::shared_ptr<const IndexBand>>(level.bands.begin(), level.bands.end())](
                int column) {
                const int x0 = std::max(0, column * TileSize - TileOverlap);
                const int x1 = std::min(level.width, (column + 1) * TileSize + TileOverlap);
                thread_local std::vector<const std::uint8_t*> tileRows;
                tileRows.resize(rows.size());
                for (std::size_t y = 0; y < rows.size(); ++y) {
                    tileRows[y] = rows[y] + x0;
                }
                // at libdeflate's level 2 when fast: a fifth of the pyramid's time
                // goes to these tiles' many small streams
                const Compression compression = compression_ == Compression::Fast ? Compression::Faster : compression_;
                WriteNewFile(level.folder + "/" + std::to_string(column) + "_" + std::to_string(row) + ".png",
                    EncodeIndexedTilePng(tileRows.data(), x1 - x0, static_cast<int>(rows.size()), level.palette,
                        level.paletteSize, compression));
            });
        const auto dropped = static_cast<std::size_t>(std::clamp(keep - level.top, 0, level.received - level.top));
        level.rowPointers.erase(level.rowPointers.begin(), level.rowPointers.begin() + static_cast<std::ptrdiff_t>(dropped));
        while (!level.bands.empty() && level.bands.front()->top + level.bands.front()->rows <= keep) {
            level.bands.pop_front();
        }
        level.top = keep;
        ++level.nextTileRow;
    }

    Compression compression_;
    MeansOfTheFour means_;
    MeansOfTheMeans meansOfMeans_{means_.Palette(), means_.WithoutRed()};
    std::mutex spareMutex_; // the levels' spare rows, given back by the queue's threads
    std::vector<Level> levels_; // by level: 0 is one pixel, the last the full picture
    TileRowQueue queue_;        // last, so that its workers stop before the levels go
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
    // The bands' index buffers, handed back once their tiles are written, so that
    // their memory is not mapped and faulted in anew for every band; made before
    // the builder, whose writing threads hand them back.
    std::mutex freeMutex;
    std::vector<IndexBand> free;
    free.reserve(64);
    // Pictures of primes, twins or the random control hold the poster's four
    // colours; the discs by the count of prime factors add four more.
    const bool fourColours = picture.PaletteBits() == 2;
    PyramidBuilder builder(files, picture.Width(), picture.Height(), threads, compression,
        fourColours ? PosterPalette : PictureColours.data(),
        fourColours ? static_cast<int>(std::size(PosterPalette)) : static_cast<int>(PictureColours.size()),
        picture.Marked());

    // A band waits as the indices of its pixels in the poster's palette, one
    // byte each, made on the thread that drew it with the halved rows of its
    // pairs; the state keeps its pixels' memory for its next band. The tiles are
    // written by the builder's queue on threads of their own.
    const int drawing = picture.ThreadsWithinBudget(threads, BandedPicture::BandsWait::AsIndices);
    BandStates states(picture, drawing);
    const int bands = picture.Bands();
    RunBands<IndexBand>(
        bands, drawing,
        [&](int band) {
            IndexBand indices;
            {
                const std::lock_guard lock(freeMutex);
                if (!free.empty()) {
                    indices = std::move(free.back());
                    free.pop_back();
                }
            }
            indices.top = band * picture.BandHeight();
            return states.Draw(band, [&indices, &builder, fourColours](const TBitmap& pixels) {
                if (indices.capacity < pixels.Pixels().size()) {
                    indices.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(pixels.Pixels().size());
                    indices.capacity = pixels.Pixels().size();
                }
                indices.size = pixels.Pixels().size();
                const TColor* colours = pixels.Pixels().data();
                std::uint8_t* out = indices.bytes.get(); // plain pointers, so the loop runs on vectors
                if (fourColours) {
                    for (std::size_t i = 0; i < indices.size; ++i) {
                        out[i] = static_cast<std::uint8_t>(PosterIndexOf(colours[i]));
                    }
                } else {
                    for (std::size_t i = 0; i < indices.size; ++i) {
                        out[i] = static_cast<std::uint8_t>(std::max(0, PaletteIndex(colours[i])));
                    }
                }
                indices.rows = pixels.Height();
                builder.HalveBand(indices);
                return std::move(indices);
            });
        },
        [&](int band, IndexBand& indices) {
            const std::shared_ptr<const IndexBand> held(
                new IndexBand(std::move(indices)), [&freeMutex, &free](const IndexBand* used) {
                    {
                        const std::lock_guard lock(freeMutex);
                        if (free.size() < free.capacity()) { // never allocates, so never throws
                            free.push_back(std::move(*const_cast<IndexBand*>(used)));
                        }
                    }
                    delete used;
                });
            builder.AddBand(held);
            progress.Update(static_cast<double>(band + 1) / bands);
        });
    builder.Finish();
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
