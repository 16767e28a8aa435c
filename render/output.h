// Where the picture goes: a file, a device or pipe, or standard output.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnik {

// Thrown when the picture could not be written; the message is one line that
// names the file and the system's own reason.
struct WriteFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes bytes to output:
// - "-", and the names of the program's own descriptors (/dev/stdout, /dev/fd/1,
//   /proc/self/fd/1, ...), are written into directly;
// - so is anything that exists and is not a regular file (a device, a FIFO, a
//   socket, or a link to one): it is never removed or renamed over;
// - a regular file, or a new one, is replaced safely (ReplaceFile), a symbolic
//   link keeping its place.
// Throws BadInput when the destination is a terminal, WriteFailed when writing fails.
void WriteOutput(const std::string& output, std::string_view bytes);

} // namespace varnik
