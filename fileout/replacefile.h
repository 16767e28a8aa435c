// Writing a file so that a failure never leaves a damaged or partial file behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnik {

// Writes all of data to the open file descriptor fd, however many calls it takes.
// Returns 0, or the errno of the call that failed.
int WriteAll(int fd, std::string_view data);

// Puts bytes into the regular file at path, or creates it: written to a new
// temporary file beside it, flushed to the disk and renamed over it only when
// every byte is there, so a failure leaves an existing file as it was and no
// temporary file behind. A symbolic link keeps pointing at the file it names,
// which is replaced; a replaced file keeps its permissions. Returns an empty
// string, or the system's own reason for the failure ("No space left on device").
std::string ReplaceFile(const std::string& path, std::string_view bytes);

// The same, written piece by piece as the pieces are made: Open, Write as often as
// needed, then Commit, which flushes and renames. Until Commit succeeds the
// target is untouched; a failure, or destroying the writer before Commit,
// removes the temporary file. Each call returns an empty string or the reason.
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    std::string Open(const std::string& path);
    std::string Write(std::string_view bytes);
    std::string Commit();

private:
    std::string Fail(int error);

    int fd_ = -1;
    std::string target_;
    std::string temporary_;
};

// From now on SIGINT, SIGTERM and SIGHUP first remove a temporary file that
// ReplaceFile is writing, then end the program as the signal would.
void RemoveTemporaryFileOnSignals();

} // namespace varnik
