// The picture as a PNG file of four palette colours, two bits a pixel.
#include "pngwriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "palette.h"

namespace varnik {

namespace {

unsigned IndexOf(TColor colour) { return PosterIndexOf(colour); }

void PutBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

std::string Chunk(const char* type, const std::string& data)
{
    std::string chunk;
    PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size());
    PutBigEndian(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

} // namespace

namespace {

// Two pixels a byte, by the palette index of each colour (every pixel holds one
// of PictureColours); a row equal to the one above filtered "up".
void FourBitRows(const TBitmap& band, std::string& raw)
{
    const auto width = static_cast<std::size_t>(band.Width());
    const std::size_t rowBytes = 1 + (width + 1) / 2;
    raw.assign(rowBytes * static_cast<std::size_t>(band.Height()), '\0');
    TColor lastColour = clWhite;
    int lastIndex = 0;
    for (int y = 0; y < band.Height(); ++y) {
        const TColor* pixels = band.Pixels().data() + static_cast<std::size_t>(y) * width;
        char* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
        if (y > 0 && std::equal(pixels, pixels + width, pixels - width)) {
            row[0] = 2;
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            if (pixels[x] != lastColour) {
                lastColour = pixels[x];
                lastIndex = std::max(0, PaletteIndex(lastColour));
            }
            row[1 + x / 2] = static_cast<char>(row[1 + x / 2] | (lastIndex << (x % 2 == 0 ? 4 : 0)));
        }
    }
}

} // namespace

void PngRows(const TBitmap& band, std::string& raw, int bits)
{
    if (bits == 4) {
        FourBitRows(band, raw);
        return;
    }
    const auto width = static_cast<std::size_t>(band.Width());
    const std::size_t rowBytes = 1 + (width + 3) / 4;
    raw.assign(rowBytes * static_cast<std::size_t>(band.Height()), '\0');
    thread_local std::vector<std::uint8_t> indexRow;
    indexRow.assign(width + 3, 0);                 // a row's indices, then up to three more of 0
    std::uint8_t* const indices = indexRow.data(); // a plain pointer, so the loops run on vectors
    for (int y = 0; y < band.Height(); ++y) {
        const TColor* pixels = band.Pixels().data() + static_cast<std::size_t>(y) * width;
        char* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
        if (y > 0 && std::equal(pixels, pixels + width, pixels - width)) {
            row[0] = 2; // up: each byte minus the one above, all zeros
            continue;
        }
        // First each pixel's index (a loop the compiler runs on vectors), then four to a byte.
        for (std::size_t x = 0; x < width; ++x) {
            indices[x] = static_cast<std::uint8_t>(IndexOf(pixels[x]));
        }
        for (std::size_t b = 0; b + 1 < rowBytes; ++b) {
            const std::uint8_t* four = indices + 4 * b;
            row[1 + b] = static_cast<char>((four[0] << 6) | (four[1] << 4) | (four[2] << 2) | four[3]);
        }
    }
}

CompressedBand CompressBand(const TBitmap& band, Compression compression, bool last, int bits)
{
    thread_local std::string raw; // each thread's rows, kept for its next band
    PngRows(band, raw, bits);
    return DeflateToPiece(raw, compression, last);
}

PngAssembler::PngAssembler(int width, int height, Compression compression, int bits)
    : width_(width), height_(height), compression_(compression), bits_(bits)
{
}

void PngAssembler::AddText(const std::string& keyword, const std::string& text)
{
    std::string data = keyword + '\0';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            data += static_cast<char>(c);
            ++i;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) { // U+0080 to U+00FF
            data += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            i += 2;
        } else {
            data += '?';
            for (++i; i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++i) {
            }
        }
    }
    texts_.push_back(std::move(data));
}

std::string LegendText(const std::vector<std::pair<TColor, std::string>>& legend)
{
    std::string text;
    for (const auto& [colour, words] : legend) {
        char name[8];
        std::snprintf(name, sizeof name, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
        if (!text.empty()) {
            text += '\n';
        }
        text.append(name).append(" ").append(words);
    }
    return text;
}

std::string PngAssembler::Header() const
{
    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width_));
    PutBigEndian(header, static_cast<std::uint32_t>(height_));
    header += static_cast<char>(bits_); // bit depth
    header += static_cast<char>(3); // palette colour
    header.append(3, '\0');         // deflate, adaptive filtering, no interlace
    file += Chunk("IHDR", header);
    std::string palette;
    for (const TColor colour : std::span(PictureColours).first(bits_ == 4 ? PictureColours.size() : 4)) {
        palette += static_cast<char>((colour >> 16) & 0xFF);
        palette += static_cast<char>((colour >> 8) & 0xFF);
        palette += static_cast<char>(colour & 0xFF);
    }
    file += Chunk("PLTE", palette);
    for (const std::string& text : texts_) {
        file += Chunk("tEXt", text);
    }
    return file;
}

std::string PngAssembler::Band(const CompressedBand& band)
{
    std::string data;
    if (first_) {
        data = ZlibHeader(compression_);
        first_ = false;
    }
    data += band.deflated;
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.rawLength)));
    return Chunk("IDAT", data);
}

std::string PngAssembler::Trailer() const
{
    std::string checksum;
    PutBigEndian(checksum, adler_);
    return Chunk("IDAT", checksum) + Chunk("IEND", "");
}

} // namespace varnik
