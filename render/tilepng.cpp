// One small picture, a tile of a picture pyramid, as a whole PNG file in memory.
#include "tilepng.h"

#include <zlib.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "deflatepiece.h"
#include "palette.h"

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
        std::uint32_t slot = (colour * 0x9E3779B1U) >> (32 - Bits);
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

private:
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

// The image data of a palette tile: filter 0, four pixels a byte. Empty when a
// pixel is not one of the palette's first four colours.
std::string PaletteRows(const TColor* pixels, int width, int height, std::size_t stride)
{
    const std::size_t rowBytes = 1 + (static_cast<std::size_t>(width) + 3) / 4;
    std::string raw(rowBytes * static_cast<std::size_t>(height), '\0');
    for (int y = 0; y < height; ++y) {
        const TColor* row = pixels + static_cast<std::size_t>(y) * stride;
        char* out = raw.data() + rowBytes * static_cast<std::size_t>(y) + 1;
        for (int x = 0; x < width; ++x) {
            const int index = PaletteIndex(row[x]);
            if (index < 0 || index > 3) { // two bits hold the first four colours
                return {};
            }
            out[x / 4] = static_cast<char>(out[x / 4] | (index << (6 - 2 * (x % 4))));
        }
    }
    return raw;
}

// The image data of a tile of at most 256 colours as 8-bit palette indices,
// filter 0, and its palette (colours in order of first appearance); empty when
// the tile has more colours. The smaller levels' means of four take few
// distinct values, and indices compress far better than the RGB bytes.
std::string IndexedRows(const TColor* pixels, int width, int height, std::size_t stride, std::vector<TColor>& palette)
{
    palette.clear();
    ColourIndex index;
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width);
    std::string raw(rowBytes * static_cast<std::size_t>(height), '\0');
    TColor last = 0;
    int lastIndex = 0;
    for (int y = 0; y < height; ++y) {
        const TColor* row = pixels + static_cast<std::size_t>(y) * stride;
        char* out = raw.data() + rowBytes * static_cast<std::size_t>(y) + 1;
        for (int x = 0; x < width; ++x) {
            if (row[x] != last) {
                lastIndex = index.Find(row[x], palette);
                if (lastIndex < 0) {
                    return {};
                }
                last = row[x];
            }
            out[x] = static_cast<char>(lastIndex);
        }
    }
    return raw;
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

} // namespace

std::string EncodeTilePng(
    const TColor* pixels, int width, int height, std::size_t stride, Compression compression)
{
    std::vector<TColor> palette(PictureColours.begin(), PictureColours.begin() + 4);
    int bitDepth = 2;
    std::string raw = PaletteRows(pixels, width, height, stride);
    if (raw.empty()) {
        bitDepth = 8;
        raw = IndexedRows(pixels, width, height, stride, palette);
    }
    if (raw.empty()) {
        palette.clear();
        raw = RgbRows(pixels, width, height, stride);
    }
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
    AppendChunk(file, "IDAT", Compress(raw, compression));
    AppendChunk(file, "IEND", "");
    return file;
}

} // namespace varnik
