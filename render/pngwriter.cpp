// The picture as a PNG file of four palette colours, two bits a pixel.
#include "pngwriter.h"

#include <zlib.h>

#include <stdexcept>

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

CompressedBand CompressBand(const TBitmap& band, bool last)
{
    // Filter 0 (none) for every row: palette pictures compress best unfiltered.
    const std::size_t rowBytes = 1 + (static_cast<std::size_t>(band.Width()) + 3) / 4;
    std::string raw(rowBytes * static_cast<std::size_t>(band.Height()), '\0');
    for (int y = 0; y < band.Height(); ++y) {
        const TColor* pixels
            = band.Pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(band.Width());
        char* row = raw.data() + rowBytes * static_cast<std::size_t>(y) + 1;
        for (int x = 0; x < band.Width(); ++x) {
            row[x / 4] = static_cast<char>(row[x / 4] | (IndexOf(pixels[x]) << (6 - 2 * (x % 4))));
        }
    }
    CompressedBand result;
    result.rawLength = raw.size();
    result.adler = static_cast<std::uint32_t>(adler32_z(1, reinterpret_cast<const Bytef*>(raw.data()), raw.size()));

    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) { // raw deflate, no header
        throw std::bad_alloc();
    }
    result.deflated.resize(deflateBound(&stream, raw.size()) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(result.deflated.data());
    stream.avail_out = static_cast<uInt>(result.deflated.size());
    // A full flush ends the piece on a byte boundary with no reference to what came before.
    const int status = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    result.deflated.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != (last ? Z_STREAM_END : Z_OK)) {
        throw std::runtime_error("cannot compress the picture");
    }
    return result;
}

PngAssembler::PngAssembler(int width, int height) : width_(width), height_(height) { }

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
        data = "\x78\x9c"; // the zlib header: deflate, 32 KB window, default level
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
