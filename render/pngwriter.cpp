// The picture as a PNG file of four palette colours, two bits a pixel.
#include "pngwriter.h"

#include <zlib.h>

#include <algorithm>

#include "marking.h"

namespace varnik {

namespace {

// The palette, in the order of the indices; the picture has no other colours.
constexpr TColor Palette[] = {clWhite, clSilver, clBlue, clRed};

std::uint8_t IndexOf(TColor colour)
{
    switch (colour) {
    case clWhite:
        return 0;
    case clSilver:
        return 1;
    case clBlue:
        return 2;
    default:
        return 3; // red, the marks
    }
}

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

std::string PngRows(const TBitmap& band)
{
    const auto width = static_cast<std::size_t>(band.Width());
    const std::size_t rowBytes = 1 + (width + 3) / 4;
    std::string raw(rowBytes * static_cast<std::size_t>(band.Height()), '\0');
    for (int y = 0; y < band.Height(); ++y) {
        const TColor* pixels = band.Pixels().data() + static_cast<std::size_t>(y) * width;
        char* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
        if (y > 0 && std::equal(pixels, pixels + width, pixels - width)) {
            row[0] = 2; // up: each byte minus the one above, all zeros
            continue;
        }
        for (std::size_t x = 0; x < width; x += 4) {
            const std::size_t count = std::min<std::size_t>(4, width - x);
            if (count == 4 && (pixels[x] & pixels[x + 1] & pixels[x + 2] & pixels[x + 3]) == clWhite) {
                continue; // four white pixels, the usual case: index 0
            }
            unsigned byte = 0;
            for (std::size_t i = 0; i < count; ++i) {
                byte |= static_cast<unsigned>(IndexOf(pixels[x + i])) << (6 - 2 * i);
            }
            row[1 + x / 4] = static_cast<char>(byte);
        }
    }
    return raw;
}

CompressedBand CompressBand(const TBitmap& band, Compression compression, bool last)
{
    return DeflateToPiece(PngRows(band), compression, last);
}

PngAssembler::PngAssembler(int width, int height, Compression compression)
    : width_(width), height_(height), compression_(compression)
{
}

std::string PngAssembler::Header() const
{
    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width_));
    PutBigEndian(header, static_cast<std::uint32_t>(height_));
    header += static_cast<char>(2); // bit depth
    header += static_cast<char>(3); // palette colour
    header.append(3, '\0');         // deflate, adaptive filtering, no interlace
    file += Chunk("IHDR", header);
    std::string palette;
    for (const TColor colour : Palette) {
        palette += static_cast<char>((colour >> 16) & 0xFF);
        palette += static_cast<char>((colour >> 8) & 0xFF);
        palette += static_cast<char>(colour & 0xFF);
    }
    file += Chunk("PLTE", palette);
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
