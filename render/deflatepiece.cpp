// One piece of a zlib stream, compressed by libdeflate (fast, faster), ISA-L
// (fastest) or zlib (small).
#include "deflatepiece.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace varnik {

namespace {

// libdeflate's level 3: the lowest that keeps every poster within 1.5 times the
// size of zlib's level 6 (level 1 made Archimedean posters 1.7 times as large);
// render/README.md has the figures.
constexpr int FastLevel = 3;
constexpr int FasterLevel = 2;
constexpr int SmallLevel = 6;

[[noreturn]] void CannotCompress() { throw std::runtime_error("cannot compress the picture"); }

// zlib's deflate with a full flush, or the end of the stream for the last piece.
void DeflateWithZlib(std::string_view data, bool last, std::string& piece)
{
    thread_local std::string out; // each thread's buffer, kept for its next piece
    z_stream stream{};
    if (deflateInit2(&stream, SmallLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) { // raw deflate
        throw std::bad_alloc();
    }
    const std::size_t bound = deflateBound(&stream, data.size()) + 16;
    if (out.size() < bound) {
        out.resize(bound);
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    deflateEnd(&stream);
    if (status != (last ? Z_STREAM_END : Z_OK)) {
        CannotCompress();
    }
    piece.assign(out.data(), stream.total_out);
}

// Where the last block of a complete deflate stream starts and where the stream
// ends, in bits: libdeflate writes whole streams only, so to continue one it is
// decoded once with zlib, which stops at every block boundary (Z_BLOCK).
struct StreamEnds {
    std::uint64_t lastBlockBit = 0;
    std::uint64_t endBit = 0;
};

StreamEnds FindStreamEnds(std::string_view deflated)
{
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) {
        throw std::bad_alloc();
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    Bytef scratch[1 << 15]; // the decoded bytes are not needed; inflate keeps its own window
    StreamEnds ends;
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        status = inflate(&stream, Z_BLOCK);
        // data_type: the unused bits of the last byte read, +128 at a block
        // boundary, +64 once the final block has begun (so at its end).
        const std::uint64_t bit = std::uint64_t{stream.total_in} * 8 - (stream.data_type & 7);
        if (status == Z_OK && (stream.data_type & 128) != 0) {
            ((stream.data_type & 64) != 0 ? ends.endBit : ends.lastBlockBit) = bit;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || ends.endBit <= ends.lastBlockBit) {
        CannotCompress();
    }
    return ends;
}

// libdeflate's whole stream, then for all but the last piece the last block's
// final bit cleared and an empty stored block appended after the stream's end.
// Each thread keeps its compressor of each level, made when first needed, and
// its buffer for the next piece.
void DeflateWithLibdeflate(std::string_view data, int level, bool last, std::string& piece)
{
    using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;
    thread_local Compressor fast(nullptr, &libdeflate_free_compressor);
    thread_local Compressor faster(nullptr, &libdeflate_free_compressor);
    Compressor& compressor = level == FasterLevel ? faster : fast;
    if (!compressor) {
        compressor.reset(libdeflate_alloc_compressor(level));
    }
    thread_local std::string out;
    if (!compressor) {
        throw std::bad_alloc();
    }
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor.get(), data.size()) + 5;
    if (out.size() < bound) {
        out.resize(bound);
    }
    std::size_t size = libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
    if (size == 0) {
        CannotCompress();
    }
    if (!last) {
        const StreamEnds ends = FindStreamEnds(std::string_view(out.data(), size));
        auto& finalByte = reinterpret_cast<unsigned char&>(out[ends.lastBlockBit / 8]);
        const unsigned finalBit = 1U << (ends.lastBlockBit % 8);
        if ((finalByte & finalBit) == 0) {
            CannotCompress(); // not the final block after all
        }
        finalByte = static_cast<unsigned char>(finalByte & ~finalBit);
        // The empty stored block: three zero bits (not final, stored) from the end
        // on, zeros to the byte boundary, then length 0 and its complement.
        const std::uint64_t end = ends.endBit;
        if (end % 8 != 0) {
            auto& lastByte = reinterpret_cast<unsigned char&>(out[end / 8]);
            lastByte = static_cast<unsigned char>(lastByte & ((1U << (end % 8)) - 1));
        }
        size = (end + 3 + 7) / 8;
        std::fill(out.begin() + static_cast<std::ptrdiff_t>((end + 7) / 8),
            out.begin() + static_cast<std::ptrdiff_t>(size), '\0');
        std::memcpy(out.data() + size, "\x00\x00\xff\xff", 4);
        size += 4;
    }
    piece.assign(out.data(), size); // no more than the piece, for the time it waits to be written
}

// ISA-L's level 1 in one call: a piece that is not the last ends with a full
// flush, on a byte boundary. Each thread keeps its stream (80 KB), level buffer
// (hash table and symbols) and output buffer for the next piece.
void DeflateWithIsal(std::string_view data, bool last, std::string& piece)
{
    struct State {
        isal_zstream stream;
        std::uint8_t level[ISAL_DEF_LVL1_DEFAULT];
    };
    thread_local std::unique_ptr<State> state;
    if (!state) {
        state = std::make_unique_for_overwrite<State>();
    }
    // at most the data in stored blocks, each with a five-byte header, and the
    // flush's empty block
    const std::size_t bound = data.size() + 5 * (data.size() / 65535 + 2) + ISAL_DEF_MAX_HDR_SIZE;
    if (bound > UINT32_MAX) {
        CannotCompress();
    }
    thread_local std::string out;
    if (out.size() < bound) {
        out.resize(bound);
    }
    isal_zstream& stream = state->stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 1;
    stream.level_buf = state->level;
    stream.level_buf_size = sizeof state->level;
    stream.gzip_flag = IGZIP_DEFLATE;
    stream.end_of_stream = last ? 1 : 0;
    stream.flush = last ? NO_FLUSH : FULL_FLUSH;
    stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<std::uint32_t>(data.size());
    stream.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    stream.avail_out = static_cast<std::uint32_t>(out.size());
    if (isal_deflate_stateless(&stream) != COMP_OK) {
        CannotCompress();
    }
    piece.assign(out.data(), stream.total_out);
}

} // namespace

DeflatedPiece DeflateToPiece(std::string_view data, Compression compression, bool last)
{
    DeflatedPiece piece;
    piece.rawLength = data.size();
    piece.adler = libdeflate_adler32(1, data.data(), data.size()); // the same sum as zlib's, on vectors
    switch (compression) {
    case Compression::Small:
        DeflateWithZlib(data, last, piece.deflated);
        break;
    case Compression::Fastest:
        DeflateWithIsal(data, last, piece.deflated);
        break;
    case Compression::Faster:
        DeflateWithLibdeflate(data, FasterLevel, last, piece.deflated);
        break;
    case Compression::Fast:
        DeflateWithLibdeflate(data, FastLevel, last, piece.deflated);
        break;
    }
    return piece;
}

std::string_view ZlibHeader(Compression compression)
{
    // 0x78: deflate, 32 KB window; then the level hint (fastest for level 1, fast for
    // 2 to 5, default) with the check bits.
    switch (compression) {
    case Compression::Small:
        return {"\x78\x9c", 2};
    case Compression::Fastest:
        return {"\x78\x01", 2};
    case Compression::Fast:
    case Compression::Faster:
        break;
    }
    return {"\x78\x5e", 2};
}

} // namespace varnik
