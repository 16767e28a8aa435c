// One piece of a zlib stream: data compressed on any thread into a run of whole
// bytes that can be joined, in order, with the pieces of other threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnik {

// fast: libdeflate at level 3, two to five times the speed of zlib's level 6 on
// the renderer's rows, files up to 1.45 times as large; small: zlib's level 6,
// the files of earlier versions. For a fast pyramid's tiles, whose many small
// streams cost more than a poster's few: faster, libdeflate at level 2, for the
// full-size level (14 % less time than level 3 on its tiles, 4.6 % more bytes);
// fastest, ISA-L at level 1, for the levels below it (twice the speed of
// libdeflate's level 1 on them, 5 to 13 % more bytes).
enum class Compression { Fast, Small, Faster, Fastest };

struct DeflatedPiece {
    std::string deflated;    // raw deflate, no zlib header and no checksum
    std::uint32_t adler = 1; // Adler-32 of the uncompressed piece
    std::uint64_t rawLength = 0;
};

// Compresses data into a piece that refers to nothing before it and, unless it is
// the last, ends with an empty stored block on a byte boundary (what zlib's full
// flush writes), so the pieces in order are one deflate stream; the last ends the
// stream. The zlib stream is the two bytes of ZlibHeader, the pieces, then the
// Adler-32 of all data, joined from the pieces' with zlib's adler32_combine.
// Throws std::bad_alloc when the compressor cannot be made.
DeflatedPiece DeflateToPiece(std::string_view data, Compression compression, bool last);

// The zlib stream's first two bytes: deflate with a 32 KB window, and the level
// as a hint for readers.
std::string_view ZlibHeader(Compression compression);

} // namespace varnik
