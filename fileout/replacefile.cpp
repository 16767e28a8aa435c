// Writing a file so that a failure never leaves a damaged or partial file behind.
#include "replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace varnik {

namespace {

// The temporary file being written, for the signal handler; empty when there is none.
char pendingTemporary[PATH_MAX + 32];
volatile std::sig_atomic_t hasPendingTemporary = 0;

void RemoveTemporaryAndEnd(int signal)
{
    if (hasPendingTemporary != 0) {
        ::unlink(pendingTemporary);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The file that path names: itself, or where its chain of symbolic links ends
// (which need not exist yet).
std::string Resolve(const std::string& path)
{
    std::string target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link { };
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return target;
        }
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) {
            return target;
        }
        const std::string next(buffer.data(), static_cast<std::size_t>(n));
        const std::size_t slash = target.rfind('/');
        target = next.starts_with('/') || slash == std::string::npos ? next : target.substr(0, slash + 1) + next;
    }
    return target;
}

std::string Reason(int error) { return std::strerror(error); }

} // namespace

int WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

FileReplacement::~FileReplacement()
{
    if (fd_ >= 0) {
        Fail(0);
    }
}

std::string FileReplacement::Fail(int error)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.c_str());
        hasPendingTemporary = 0;
    }
    return error == 0 ? std::string() : Reason(error);
}

std::string FileReplacement::Open(const std::string& path)
{
    target_ = Resolve(path);
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    temporary_ = folder + (folder.ends_with('/') ? "" : "/") + "." + name + ".XXXXXX";
    if (temporary_.size() >= sizeof pendingTemporary) {
        return Reason(ENAMETOOLONG);
    }
    std::memcpy(pendingTemporary, temporary_.c_str(), temporary_.size() + 1);
    fd_ = ::mkstemp(pendingTemporary);
    if (fd_ < 0) {
        return Reason(errno);
    }
    hasPendingTemporary = 1;
    temporary_ = pendingTemporary;

    // The permissions of the file it replaces, or those a new file gets.
    struct stat existing { };
    if (::stat(target_.c_str(), &existing) == 0) {
        ::fchmod(fd_, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    return {};
}

std::string FileReplacement::Write(std::string_view bytes)
{
    const int error = WriteAll(fd_, bytes);
    return error == 0 ? std::string() : Fail(error);
}

std::string FileReplacement::Commit()
{
    if (::fsync(fd_) != 0) {
        return Fail(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    int error = ::close(fd) != 0 ? errno : 0;
    if (error == 0 && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary_.c_str());
    }
    hasPendingTemporary = 0;
    return error == 0 ? std::string() : Reason(error);
}

std::string ReplaceFile(const std::string& path, std::string_view bytes)
{
    FileReplacement file;
    std::string reason = file.Open(path);
    if (reason.empty()) {
        reason = file.Write(bytes);
    }
    return reason.empty() ? file.Commit() : reason;
}

void RemoveTemporaryFileOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, RemoveTemporaryAndEnd);
    }
}

} // namespace varnik
