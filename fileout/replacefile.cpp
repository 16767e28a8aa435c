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
        struct stat link {};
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

std::string ReplaceFile(const std::string& path, std::string_view bytes)
{
    const std::string target = Resolve(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + (folder.ends_with('/') ? "" : "/") + "." + name + ".XXXXXX";
    if (temporary.size() >= sizeof pendingTemporary) {
        return Reason(ENAMETOOLONG);
    }
    std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
    const int fd = ::mkstemp(pendingTemporary);
    if (fd < 0) {
        return Reason(errno);
    }
    hasPendingTemporary = 1;
    temporary = pendingTemporary;

    // The permissions of the file it replaces, or those a new file gets.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    hasPendingTemporary = 0;
    return error == 0 ? std::string() : Reason(error);
}

void RemoveTemporaryFileOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, RemoveTemporaryAndEnd);
    }
}

} // namespace varnik
