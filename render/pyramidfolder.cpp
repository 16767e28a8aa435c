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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "options.h"
#include "output.h"
#include "pyramidcontents.h"
#include "pyramidpage.h"

namespace varnik {

namespace {

namespace fs = std::filesystem;

// The temporary folder being written, for the signal handler; empty when there is none.
char pendingFolder[PATH_MAX + 32];
volatile std::sig_atomic_t hasPendingFolder = 0;
// Every signal that ends the program by default and can be caught, as for a poster.
constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU};
constexpr int HandledCount = sizeof HandledSignals / sizeof HandledSignals[0];
struct sigaction previousActions[HandledCount];

// The temporary folder's name: "<prefix><pid>.XXXXXX" beside the pyramid's place.
// It is short, so any name the file system takes for the pyramid works, and it
// names the process, so a later run can tell a folder left by one that was killed
// (SIGKILL, a power cut) and remove it.
constexpr const char* TemporaryPrefix = ".varnik-pyramid.";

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
    for (int i = 0; i < HandledCount; ++i) {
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

std::string Reason(int error) { return std::strerror(error); }

PyramidContents ContentsOfAPyramid() { return PyramidContents(ViewerFilesFolder()); }

// Checks that the folder at dir may be replaced by a new pyramid: empty, or an
// earlier pyramid (pyramid.dzi) holding nothing that a pyramid does not write,
// all of whose folders this process may empty. Throws BadInput or WriteFailed.
void CheckReplaceable(const std::string& dir)
{
    std::error_code error;
    if (fs::is_empty(dir, error)) {
        return;
    }
    if (!fs::is_regular_file(fs::symlink_status(fs::path(dir) / "pyramid.dzi", error))) {
        throw BadInput(dir + " exists and is no picture pyramid: not replaced, even with --force");
    }
    const PyramidContents contents = ContentsOfAPyramid();
    if (const std::optional<std::string> foreign = contents.ForeignEntry(dir)) {
        throw BadInput(dir + " holds " + *foreign
            + ", which is no part of a picture pyramid: not replaced, even with --force; move it away first");
    }
    if (const std::optional<std::string> locked = contents.UnremovableFolder(dir)) {
        throw WriteFailed("cannot replace " + dir + ": "
            + (*locked == "." ? std::string("its") : "its folder " + *locked) + " is write-protected");
    }
}

// Removes the temporary folders of earlier runs in parent that ended without
// cleaning up (killed by SIGKILL): ours by name and owner, their process gone,
// holding nothing but a pyramid's entries.
void RemoveLeftFolders(const std::string& parent)
{
    std::error_code error;
    const PyramidContents contents = ContentsOfAPyramid();
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(TemporaryPrefix)) {
            continue;
        }
        const std::string rest = name.substr(std::strlen(TemporaryPrefix));
        const std::size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || rest.size() - dot != 7
            || rest.find_first_not_of("0123456789") != dot) {
            continue;
        }
        const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
        struct stat status { };
        if (pid <= 0 || pid > INT_MAX || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH
            || ::lstat(it->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
            || contents.ForeignEntry(it->path().string())) {
            continue;
        }
        contents.Remove(it->path().string());
    }
}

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
        if (!S_ISDIR(existing.st_mode)) {
            throw BadInput(dir_ + " exists and is no picture pyramid: not replaced, even with --force");
        }
        CheckReplaceable(dir_);
    }
    // The temporary folder's name is short, so only the final rename would meet
    // a name the file system cannot take: refused now, before anything is drawn.
    const long nameMax = ::pathconf(parent.c_str(), _PC_NAME_MAX);
    if (base.size() > static_cast<std::size_t>(nameMax > 0 ? nameMax : NAME_MAX)) {
        throw WriteFailed("cannot create a folder beside " + dir_ + ": " + Reason(ENAMETOOLONG));
    }
    RemoveLeftFolders(parent);
    const std::string pattern = parent + "/" + TemporaryPrefix + std::to_string(::getpid()) + ".XXXXXX";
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
    for (int i = 0; i < HandledCount; ++i) {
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
    for (int i = 0; i < HandledCount; ++i) {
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
    if ((error == EEXIST || error == ENOTEMPTY) && force_) {
        // Checked again: the folder may have changed while the pyramid was made.
        CheckReplaceable(dir_);
        // Swap in one step, so dir always holds a whole pyramid; then the old one goes.
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, dir_.c_str(), RENAME_EXCHANGE) == 0) {
            committed_ = true;
            hasPendingFolder = 0;
            if (!ContentsOfAPyramid().Remove(temporary_)) {
                // Only what someone put into the old pyramid in the moment since the check.
                std::fprintf(stderr,
                    "varnik-render: note: the earlier pyramid's folder kept what was added to it: %s\n",
                    temporary_.c_str());
            }
            return;
        }
        error = errno;
    }
    throw WriteFailed("cannot put the pyramid in place at " + dir_ + ": "
        + (error == EEXIST || error == ENOTEMPTY ? std::string("it exists") : Reason(error)));
}

} // namespace varnik
