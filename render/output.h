// Where the picture goes: a file, a device or pipe, or standard output.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "replacefile.h"

namespace varnik {

// Thrown when the picture could not be written; the message is one line that
// names the file and the system's own reason.
struct WriteFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The destination of the picture's bytes, written piece by piece:
// - "-", and the names of the program's own descriptors (/dev/stdout, /dev/fd/1,
//   /proc/self/fd/1, ...), are written into directly, through the descriptor as
//   the shell opened it (so `>> f` appends);
// - so is anything that exists and is not a regular file (a device, a FIFO, a
//   socket, or a link to one): it is never removed or renamed over;
// - a regular file, or a new one, is replaced safely (FileReplacement) when
//   Finish is called, a symbolic link keeping its place; until then, and on any
//   failure, an existing file stays as it was.
// The constructor throws BadInput when the destination is a terminal; every
// call throws WriteFailed when writing fails.
class OutputSink {
public:
    explicit OutputSink(const std::string& output);
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    void Write(std::string_view bytes);
    void Finish();

private:
    [[noreturn]] void Fail(const std::string& reason) const;

    std::string shown_; // the destination as messages name it
    int fd_ = -1;       // written into directly
    bool closeFd_ = false;
    std::unique_ptr<FileReplacement> file_; // or replaced safely
};

// Puts /dev/null on whichever of the descriptors 0, 1 and 2 the program was
// started without (`>&-`), so that no file opened later takes their numbers and
// gets the bytes meant for standard output; call it first of all. Writing to a
// descriptor that was closed at the start then fails: OutputSink says "Bad file
// descriptor" for - and /dev/stdout.
void KeepStandardDescriptorsOpen();
// Whether descriptor fd (0, 1 or 2) was closed when the program started.
bool StandardDescriptorWasClosed(int fd);

// The whole of bytes into output, as OutputSink does it.
void WriteOutput(const std::string& output, std::string_view bytes);

} // namespace varnik
