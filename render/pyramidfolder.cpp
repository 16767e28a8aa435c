// The folder a picture pyramid is written into: made beside its place, moved there when whole.
#include "pyramidfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "options.h"
#include "output.h"

namespace varnik {

namespace {

namespace fs = std::filesystem;

// The temporary folder being written, for the signal handler; empty when there is none.
char pendingFolder[PATH_MAX + 32];
volatile std::sig_atomic_t hasPendingFolder = 0;
struct sigaction previousActions[3];
constexpr int HandledSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// Removes what the folder at fd holds, folders within it first, using only
// calls that are safe in a signal handler. The pyramid is three folders deep.
void RemoveContents(int fd, int depth)
{
    alignas(8) char buffer[4096];
    // Removing entries may shift those not yet seen, so the folder is read again
    // from the start until a pass removes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (long n; (n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
            for (long offset = 0; offset < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + offset);
                offset += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
                    continue;
                }
                if (::unlinkat(fd, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                if (errno != EISDIR || depth > 4) {
                    continue;
                }
                const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0) {
                    RemoveContents(child, depth + 1);
                    ::close(child);
                    removed = ::unlinkat(fd, name, AT_REMOVEDIR) == 0 || removed;
                }
            }
        }
    }
}

void RemoveFolderAndEnd(int signal)
{
    if (hasPendingFolder != 0) {
        // Threads may still add a tile while this runs: a second pass takes it.
        for (int pass = 0; pass < 2; ++pass) {
            const int fd = ::open(pendingFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                RemoveContents(fd, 0);
                ::close(fd);
            }
            if (::rmdir(pendingFolder) == 0) {
                break;
            }
        }
    }
    // Then what was set up before: removing a temporary file, or the default.
    for (int i = 0; i < 3; ++i) {
        if (HandledSignals[i] == signal) {
            const struct sigaction& previous = previousActions[i];
            if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
                previous.sa_handler(signal);
            }
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool IsEmptyOrPyramid(const fs::path& dir)
{
    std::error_code error;
    return fs::is_empty(dir, error) || fs::is_regular_file(dir / "pyramid.dzi", error);
}

std::string Reason(int error) { return std::strerror(error); }

} // namespace

PyramidFolder::PyramidFolder(const std::string& dir, bool force) : dir_(dir), force_(force)
{
    std::string name = dir;
    while (name.size() > 1 && name.ends_with('/')) {
        name.pop_back();
    }
    dir_ = name;
    const std::size_t slash = name.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty() || base == "." || base == ".." || name == "/") {
        throw BadInput("tiles folder '" + dir + "' names no new folder");
    }
    struct stat existing { };
    if (::lstat(dir_.c_str(), &existing) == 0) {
        if (!force) {
            throw BadInput(dir_ + " exists: choose a new folder, or --force to replace an earlier pyramid");
        }
        if (!S_ISDIR(existing.st_mode) || !IsEmptyOrPyramid(dir_)) {
            throw BadInput(dir_ + " exists and is no picture pyramid: not replaced, even with --force");
        }
    }
    const std::string pattern = parent + "/." + base + ".XXXXXX";
    if (pattern.size() >= sizeof pendingFolder) {
        throw WriteFailed("cannot create a folder beside " + dir_ + ": " + Reason(ENAMETOOLONG));
    }
    std::memcpy(pendingFolder, pattern.c_str(), pattern.size() + 1);
    if (::mkdtemp(pendingFolder) == nullptr) {
        throw WriteFailed("cannot create a folder beside " + dir_ + ": " + Reason(errno));
    }
    temporary_ = pendingFolder;
    hasPendingFolder = 1;
    // mkdtemp makes it private; the finished folder gets the permissions of a new one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary_.c_str(), 0777 & ~mask);
    for (int i = 0; i < 3; ++i) {
        struct sigaction action { };
        action.sa_handler = RemoveFolderAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(HandledSignals[i], &action, &previousActions[i]);
    }
}

PyramidFolder::~PyramidFolder()
{
    if (!committed_) {
        hasPendingFolder = 0;
        std::error_code ignored;
        fs::remove_all(temporary_, ignored);
    }
    for (int i = 0; i < 3; ++i) {
        ::sigaction(HandledSignals[i], &previousActions[i], nullptr);
    }
}

void PyramidFolder::Commit()
{
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw WriteFailed("cannot write " + dir_ + ": " + Reason(error));
    }
    ::close(fd);
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, dir_.c_str(), RENAME_NOREPLACE) == 0) {
        committed_ = true;
        hasPendingFolder = 0;
        return;
    }
    int error = errno;
    if (error == EEXIST && force_ && IsEmptyOrPyramid(dir_)) {
        // Swap in one step, so dir always holds a whole pyramid; then the old one goes.
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, dir_.c_str(), RENAME_EXCHANGE) == 0) {
            committed_ = true;
            hasPendingFolder = 0;
            std::error_code ignored;
            fs::remove_all(temporary_, ignored);
            return;
        }
        error = errno;
    }
    throw WriteFailed("cannot put the pyramid in place at " + dir_ + ": "
        + (error == EEXIST || error == ENOTEMPTY ? std::string("it exists") : Reason(error)));
}

} // namespace varnik
