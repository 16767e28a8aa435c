// One small picture, a tile of a picture pyramid, as a whole PNG file in memory.
#include "tilepng.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "deflatepiece.h"
#include "marking.h"
#include "pngwriter.h"

namespace varnik {

namespace {

// Up to 256 colours and their indices, in order of first appearance: open
// addressing in a table four times as large, where 0 (never a colour, whose top
// byte is 0xFF) marks a free slot.
class ColourIndex {
public:
    // The colour's index, added when new; -1 when the 257th colour comes.
    int Find(TColor colour, std::vector<TColor>& palette)
    {
        std::uint32_t slot = Home(colour);
        while (keys_[slot] != 0) {
            if (keys_[slot] == colour) {
                return values_[slot];
            }
            slot = (slot + 1) & (Size - 1);
        }
        if (palette.size() == 256) {
            return -1;
        }
        keys_[slot] = colour;
        values_[slot] = static_cast<std::uint8_t>(palette.size());
        palette.push_back(colour);
        return values_[slot];
    }

    // The colour's index when it sits in its home slot, as nearly all do; else -1,
    // and Find knows.
    int Known(TColor colour) const
    {
        const std::uint32_t slot = Home(colour);
        return keys_[slot] == colour ? values_[slot] : -1;
    }

private:
    static std::uint32_t Home(TColor colour) { return (colour * 0x9E3779B1U) >> (32 - Bits); }

    static constexpr int Bits = 10;
    static constexpr std::uint32_t Size = 1U << Bits;
    TColor keys_[Size] = {};
    std::uint8_t values_[Size] = {};
};

void PutBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void AppendChunk(std::string& file, const char* type, const std::string& data)
{
    PutBigEndian(file, static_cast<std::uint32_t>(data.size()));
    file.append(type, 4);
    file += data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size());
    PutBigEndian(file, static_cast<std::uint32_t>(crc));
}

// The image data of the rows of indices packed Depth bits a pixel, the leftmost
// pixel in the high bits, each row after filter byte 0 (palette pictures
// compress best unfiltered). remap, when given, maps each index to the one written.
template <int Depth>
void PackRows(
    const std::uint8_t* const* rows, int width, int height, const std::uint8_t* remap, std::string& raw)
{
    constexpr int perByte = 8 / Depth;
    const std::size_t bytes = (static_cast<std::size_t>(width) + perByte - 1) / perByte;
    const std::size_t rowBytes = 1 + bytes;
    raw.assign(rowBytes * static_cast<std::size_t>(height), '\0');
    thread_local std::vector<std::uint8_t> row;
    row.assign(bytes * perByte, 0); // a row's indices, then zeros to the byte's end
    std::uint8_t* const r = row.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rows[y];
        if (remap != nullptr) {
            for (int x = 0; x < width; ++x) {
                r[x] = remap[in[x]];
            }
        } else {
            std::memcpy(r, in, static_cast<std::size_t>(width));
        }
        auto* out = reinterpret_cast<std::uint8_t*>(raw.data()) + rowBytes * static_cast<std::size_t>(y) + 1;
        if constexpr (Depth == 2 && std::endian::native == std::endian::little) {
            // Four indices read as one word, so the loop runs on vectors: one
            // multiplication moves the first index to bits 30-31 and the last to
            // bits 24-25, and no other of its products reaches those bits.
            for (std::size_t i = 0; i < bytes; ++i) {
                std::uint32_t word = 0;
                std::memcpy(&word, r + 4 * i, 4);
                word = (word & 0x03030303U) * ((1U << 30) | (1U << 20) | (1U << 10) | 1U);
                out[i] = static_cast<std::uint8_t>(word >> 24);
            }
        } else if constexpr (Depth == 4) {
            for (std::size_t i = 0; i < bytes; ++i) { // runs on vectors as it stands
                out[i] = static_cast<std::uint8_t>(r[2 * i] << 4 | r[2 * i + 1]);
            }
        } else {
            for (std::size_t i = 0; i < bytes; ++i) {
                unsigned byte = 0;
                for (int k = 0; k < perByte; ++k) {
                    byte = (byte << Depth) | r[i * perByte + static_cast<std::size_t>(k)];
                }
                out[i] = static_cast<std::uint8_t>(byte);
            }
        }
    }
}

// The image data of an RGB tile: filter 2 (Up), each byte less the one above,
// which turns the smooth grey of zoomed-out discs into runs of small values.
std::string RgbRows(const TColor* pixels, int width, int height, std::size_t stride)
{
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    std::string raw(rowBytes * static_cast<std::size_t>(height), '\0');
    for (int y = 0; y < height; ++y) {
        const TColor* row = pixels + static_cast<std::size_t>(y) * stride;
        const TColor* above = y > 0 ? row - stride : nullptr;
        char* out = raw.data() + rowBytes * static_cast<std::size_t>(y);
        out[0] = 2;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const auto value = static_cast<std::uint8_t>(row[x] >> shift);
                const auto prior = above != nullptr ? static_cast<std::uint8_t>(above[x] >> shift) : std::uint8_t{0};
                out[1 + 3 * x + c] = static_cast<char>(static_cast<std::uint8_t>(value - prior));
            }
        }
    }
    return raw;
}

// The image data as one zlib stream by the posters' compressor.
std::string Compress(const std::string& raw, Compression compression)
{
    const DeflatedPiece piece = DeflateToPiece(raw, compression, true);
    std::string stream(ZlibHeader(compression));
    stream += piece.deflated;
    PutBigEndian(stream, piece.adler);
    return stream;
}

// The PNG file around compressed image data: colourType 3 with palette, or 2
// (RGB) without.
std::string PngFile(int width, int height, int bitDepth, const std::vector<TColor>& palette, const std::string& idat)
{
    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header += static_cast<char>(bitDepth);
    header += static_cast<char>(palette.empty() ? 2 : 3); // RGB, or palette colour
    header.append(3, '\0');                               // deflate, adaptive filtering, no interlace
    AppendChunk(file, "IHDR", header);
    if (!palette.empty()) {
        std::string colours;
        for (const TColor colour : palette) {
            colours += static_cast<char>((colour >> 16) & 0xFF);
            colours += static_cast<char>((colour >> 8) & 0xFF);
            colours += static_cast<char>(colour & 0xFF);
        }
        AppendChunk(file, "PLTE", colours);
    }
    AppendChunk(file, "IDAT", idat);
    AppendChunk(file, "IEND", "");
    return file;
}

// The fewest bits a pixel (1, 2, 4 or 8) that index count colours.
int DepthFor(std::size_t count) { return count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8; }

// The tile of indices as a PNG of colours, which are the colours of indices 0,
// 1, ... after remap (none: the indices as they are), at the fewest bits.
std::string PackedTilePng(const std::uint8_t* const* rows, int width, int height, const std::vector<TColor>& colours,
    const std::uint8_t* remap, Compression compression)
{
    std::string raw;
    const int depth = DepthFor(colours.size());
    switch (depth) {
    case 1:
        PackRows<1>(rows, width, height, remap, raw);
        break;
    case 2:
        PackRows<2>(rows, width, height, remap, raw);
        break;
    case 4:
        PackRows<4>(rows, width, height, remap, raw);
        break;
    default:
        PackRows<8>(rows, width, height, remap, raw);
        break;
    }
    return PngFile(width, height, depth, colours, Compress(raw, compression));
}

} // namespace

std::string EncodeIndexedTilePng(const std::uint8_t* const* rows, int width, int height, const TColor* palette,
    int paletteSize, Compression compression)
{
    if (palette == PosterPalette) { // the full picture's tiles: the poster's two bits, as fast as its rows
        std::string raw;
        PackRows<2>(rows, width, height, nullptr, raw);
        return PngFile(
            width, height, 2, {std::begin(PosterPalette), std::end(PosterPalette)}, Compress(raw, compression));
    }
    // The highest index first, a loop on vectors. Then the indices the tile uses,
    // until it shows more colours than the next smaller depth holds: then its
    // indices are written as they are, and the rest of it need not be looked at.
    std::uint8_t highestIndex = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows[y];
        for (int x = 0; x < width; ++x) {
            highestIndex = std::max(highestIndex, row[x]);
        }
    }
    const int depth = DepthFor(static_cast<std::size_t>(highestIndex) + 1);
    const int fewerBitsHold = depth == 1 ? 0 : 1 << (depth / 2); // 2, 4 or 16 colours for depths 2, 4 and 8
    const auto asTheyAre = [&] {
        const std::vector<TColor> colours(palette, palette + highestIndex + 1);
        return PackedTilePng(rows, width, height, colours, nullptr, compression);
    };
    bool used[256] = {};
    if (paletteSize <= 64) { // the used indices as bits of one word, without a branch a pixel
        std::uint64_t mask = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = rows[y];
            for (int x = 0; x < width; ++x) {
                mask |= std::uint64_t{1} << (row[x] & 63);
            }
            if (std::popcount(mask) > fewerBitsHold) {
                return asTheyAre();
            }
        }
        for (int i = 0; i < 64; ++i) {
            used[i] = ((mask >> i) & 1) != 0;
        }
    } else {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = rows[y];
            for (int x = 0; x < width; ++x) {
                count += used[row[x]] ? 0 : 1;
                used[row[x]] = true;
            }
            if (count > fewerBitsHold) {
                return asTheyAre();
            }
        }
    }
    // The indices are written as they are when that takes no more bits a pixel
    // than the used colours alone would; else the used colours are numbered anew.
    std::vector<TColor> colours;
    std::uint8_t remap[256] = {};
    for (int i = 0; i < paletteSize; ++i) {
        if (used[i]) {
            remap[i] = static_cast<std::uint8_t>(colours.size());
            colours.push_back(palette[i]);
        }
    }
    if (depth == DepthFor(colours.size())) {
        return asTheyAre();
    }
    return PackedTilePng(rows, width, height, colours, remap, compression);
}

std::string EncodeTilePng(const TColor* pixels, int width, int height, std::size_t stride, Compression compression)
{
    // The tile's colours in order of first appearance, and each pixel's index.
    thread_local std::vector<std::uint8_t> indices;
    indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<TColor> palette;
    ColourIndex index;
    for (int y = 0; y < height; ++y) {
        const TColor* row = pixels + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // the home slot first, a branch that rarely fails, where comparing
            // with the pixel before fails at every other pixel of a fine pattern
            int i = index.Known(row[x]);
            if (i < 0) {
                i = index.Find(row[x], palette);
                if (i < 0) {
                    return PngFile(width, height, 8, {}, Compress(RgbRows(pixels, width, height, stride), compression));
                }
            }
            out[x] = static_cast<std::uint8_t>(i);
        }
    }
    // Every colour of the palette is used: no index needs remapping.
    thread_local std::vector<const std::uint8_t*> rows;
    rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    return PackedTilePng(rows.data(), width, height, palette, nullptr, compression);
}

} // namespace varnik
