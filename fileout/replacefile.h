// Writing a file so that a failure never leaves a damaged or partial file behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnik {

// Writes all of data to the open file descriptor fd, however many calls it takes.
// Returns 0, or the errno of the call that failed.
int WriteAll(int fd, std::string_view data);

// Puts bytes into the regular file at path, or creates it, as a shell's `>` may:
// the new bytes go into a file with no name in the target's folder (O_TMPFILE;
// a hidden temporary name where the file system lacks it), flushed to the disk
// and given the target's name only when every byte is there. So a failure, or
// the program's end however it comes, leaves an existing file as it was and
// nothing else behind. A symbolic link keeps pointing at the file it names,
// which is replaced; a replaced file keeps its permissions, and its owner and
// group where the user may give them (root, or a group of the user's). Refused, as `>`
// would refuse them: a file the user may not write, a symbolic link loop, a
// folder. A file with further hard links is refused too (HardLinkedReason):
// replacing it would split it from its other names, writing into it would lose
// it on a failure. Returns an empty string, or the system's own reason for the
// failure ("No space left on device").
std::string ReplaceFile(const std::string& path, std::string_view bytes);

// The reason ReplaceFile gives for a file that has other names (hard links).
extern const char* const HardLinkedReason;

// The same, written piece by piece as the pieces are made: Open, Write as often as
// needed, then Commit, which flushes and names the file. Until Commit succeeds the
// target is untouched; a failure, or destroying the writer before Commit,
// leaves nothing. Each call returns an empty string or the reason.
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    std::string Open(const std::string& path);
    std::string Write(std::string_view bytes);
    std::string Commit();
    // The file being written, open for reading and writing, for a writer that
    // goes back to fill in what it knows only at the end (a film's index);
    // -1 when not open.
    int Descriptor() const { return fd_; }

private:
    std::string Fail(int error);
    int NameAndReplace();

    int fd_ = -1;
    bool unnamed_ = false; // O_TMPFILE: the file has no name until Commit
    std::string folder_;   // the target's folder, ending in '/'
    std::string target_;
    std::string temporary_; // the visible temporary name, while there is one
};

// From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and
// SIGXCPU first remove a temporary file that a FileReplacement has given a
// name, call alsoOnSignal (which must be async-signal-safe) when given, then
// end the program as the signal would. A signal that was ignored when the
// program started (nohup) stays ignored. SIGXFSZ is ignored, so that a write
// beyond the file size limit fails with "File too large" and is cleaned up as
// any failure.
void RemoveTemporaryFileOnSignals(void (*alsoOnSignal)() = nullptr);

} // namespace varnik
