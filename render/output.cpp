// Where the picture goes: a file, a device or pipe, or standard output.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "messages.h"
#include "options.h"
#include "replacefile.h"

namespace varnik {

namespace {

bool IsOwnDescriptor(const std::string& path)
{
    static const std::regex pattern("^/dev/(stdout|stderr|fd/[0-9]+)$|^/proc/(self|thread-self)/fd/[0-9]+$");
    return std::regex_match(path, pattern);
}

[[noreturn]] void Fail(const std::string& shown, int error)
{
    throw WriteFailed("cannot write " + shown + ": " + std::strerror(error));
}

// Into an open descriptor, never to a terminal.
void WriteInto(int fd, const std::string& shown, std::string_view bytes)
{
    if (::isatty(fd) != 0) {
        throw BadInput(shown
            + " is a terminal: a PNG picture is no text to show there; redirect it (> picture.png, | display) or name "
              "a file with --output");
    }
    if (const int error = WriteAll(fd, bytes); error != 0) {
        Fail(shown, error);
    }
}

} // namespace

void WriteOutput(const std::string& output, std::string_view bytes)
{
    if (output == "-") {
        WriteInto(STDOUT_FILENO, "standard output", bytes);
        return;
    }
    const std::string shown = ShownValue(output, 300);
    struct stat existing {};
    const bool special = ::stat(output.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
    if (IsOwnDescriptor(output) || special) {
        if (S_ISDIR(existing.st_mode)) {
            Fail(shown, EISDIR);
        }
        const int fd = ::open(output.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            Fail(shown, errno);
        }
        try {
            WriteInto(fd, shown, bytes);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0) {
            Fail(shown, errno);
        }
        return;
    }
    const std::string reason = ReplaceFile(output, bytes);
    if (!reason.empty()) {
        throw WriteFailed("cannot write " + shown + ": " + reason);
    }
}

} // namespace varnik
