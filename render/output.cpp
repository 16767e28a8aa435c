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

namespace varnik {

namespace {

bool IsOwnDescriptor(const std::string& path)
{
    static const std::regex pattern("^/dev/(stdout|stderr|fd/[0-9]+)$|^/proc/(self|thread-self)/fd/[0-9]+$");
    return std::regex_match(path, pattern);
}

// The number of the descriptor that an IsOwnDescriptor path names; -1 for one
// beyond any the program can have.
int DescriptorNumber(const std::string& path)
{
    if (path == "/dev/stdout" || path == "/dev/stderr") {
        return path == "/dev/stdout" ? STDOUT_FILENO : STDERR_FILENO;
    }
    const std::string digits = path.substr(path.rfind('/') + 1);
    return digits.size() <= 6 ? std::stoi(digits) : -1;
}

// The program's descriptor that an IsOwnDescriptor path names, when it is open
// for writing; -1 otherwise.
int OwnDescriptor(const std::string& path)
{
    const int fd = DescriptorNumber(path);
    const int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? fd : -1;
}

bool closedAtStart[3] = {false, false, false};

} // namespace

void KeepStandardDescriptorsOpen()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            closedAtStart[fd] = true;
            const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

bool StandardDescriptorWasClosed(int fd) { return fd >= 0 && fd <= 2 && closedAtStart[fd]; }

OutputSink::OutputSink(const std::string& output)
    : shown_(output == "-" ? std::string("standard output") : ShownValue(output, 300))
{
    struct stat existing { };
    const bool special = output != "-" && ::stat(output.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
    // A standard descriptor that was closed at the start holds /dev/null now.
    int named = output == "-" ? STDOUT_FILENO : -1;
    if (IsOwnDescriptor(output)) {
        named = DescriptorNumber(output);
    }
    if (StandardDescriptorWasClosed(named)) {
        Fail(std::strerror(EBADF));
    }
    if (output == "-") {
        fd_ = STDOUT_FILENO;
    } else if (const int own = IsOwnDescriptor(output) ? OwnDescriptor(output) : -1; own >= 0) {
        // Written through the descriptor as the shell opened it, so that
        // --output /dev/stdout >> f appends as --output - does.
        fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0) {
            Fail(std::strerror(errno));
        }
        closeFd_ = true;
    } else if (IsOwnDescriptor(output) || special) {
        if (special && S_ISDIR(existing.st_mode)) {
            Fail(std::strerror(EISDIR));
        }
        fd_ = ::open(output.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            Fail(std::strerror(errno));
        }
        closeFd_ = true;
    } else {
        file_ = std::make_unique<FileReplacement>();
        if (const std::string reason = file_->Open(output); !reason.empty()) {
            Fail(reason);
        }
        return;
    }
    if (::isatty(fd_) != 0) {
        throw BadInput(shown_
            + " is a terminal: a picture is no text to show there; redirect it (> picture.png, | display) or name "
              "a file with --output");
    }
}

OutputSink::~OutputSink()
{
    if (closeFd_) {
        ::close(fd_);
    }
}

void OutputSink::Fail(const std::string& reason) const { throw WriteFailed("cannot write " + shown_ + ": " + reason); }

void OutputSink::Write(std::string_view bytes)
{
    if (file_) {
        if (const std::string reason = file_->Write(bytes); !reason.empty()) {
            Fail(reason);
        }
    } else if (const int error = WriteAll(fd_, bytes); error != 0) {
        Fail(std::strerror(error));
    }
}

void OutputSink::Finish()
{
    if (file_) {
        if (const std::string reason = file_->Commit(); !reason.empty()) {
            Fail(reason);
        }
    } else if (closeFd_) {
        closeFd_ = false;
        if (::close(fd_) != 0) {
            Fail(std::strerror(errno));
        }
    }
}

void WriteOutput(const std::string& output, std::string_view bytes)
{
    OutputSink sink(output);
    sink.Write(bytes);
    sink.Finish();
}

} // namespace varnik
