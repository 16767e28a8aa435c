// Writing a file so that a failure never leaves a damaged or partial file behind.
#include "replacefile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace varnik {

const char* const HardLinkedReason
    = "it has further names (hard links), which replacing it would split off; remove it first or choose another name";

namespace {

// A temporary name in the target's folder: short, so that a target of any
// length the file system allows has one.
constexpr const char* TemporaryPattern = ".varnik-XXXXXX";

// The temporary name being written or linked, for the signal handler; empty when there is none.
char pendingTemporary[PATH_MAX + 32];
volatile std::sig_atomic_t hasPendingTemporary = 0;
void (*onSignal)() = nullptr;

void RemoveTemporaryAndEnd(int signal)
{
    if (hasPendingTemporary != 0) {
        ::unlink(pendingTemporary);
    }
    if (onSignal != nullptr) {
        onSignal();
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Puts name into pendingTemporary; false when it does not fit.
bool SetPending(const std::string& name)
{
    if (name.size() >= sizeof pendingTemporary) {
        return false;
    }
    hasPendingTemporary = 0;
    std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
    return true;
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

// folder followed by TemporaryPattern with its X's replaced at random.
std::string RandomTemporaryName(const std::string& folder)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = folder + TemporaryPattern;
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // No randomness: a name from the process and the time, tried again on a clash.
        const auto seed
            = static_cast<unsigned long>(::getpid()) * 2654435761UL + static_cast<unsigned long>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<unsigned char>(seed >> (8 * i));
        }
    }
    for (std::size_t i = 0; i < sizeof random; ++i) {
        name[name.size() - sizeof random + i] = letters[random[i] % (sizeof letters - 1)];
    }
    return name;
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
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    hasPendingTemporary = 0;
    return error == 0 ? std::string() : Reason(error);
}

std::string FileReplacement::Open(const std::string& path)
{
    // What `>` would refuse: a link loop, a folder on the way that is not one or
    // may not be searched, a folder, a file the user may not write.
    struct stat existing { };
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return Reason(errno);
    }
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            return Reason(EISDIR);
        }
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            return Reason(errno);
        }
        if (S_ISREG(existing.st_mode) && existing.st_nlink > 1) {
            return HardLinkedReason;
        }
    }
    target_ = Resolve(path);
    const std::size_t slash = target_.rfind('/');
    folder_ = slash == std::string::npos ? "./" : target_.substr(0, slash + 1);
    if (!SetPending(folder_ + TemporaryPattern)) {
        return Reason(ENAMETOOLONG);
    }

#ifdef O_TMPFILE
    // The unnamed file is named at the end through /proc/self/fd, so it is used
    // only where that is there.
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        unnamed_ = fd_ >= 0;
    }
#endif
    if (fd_ < 0) {
        // No O_TMPFILE here: a hidden temporary name, removed on failure and on
        // signals. The signals wait while the file is made, so that none comes
        // between the name existing and the handler knowing it.
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &previous);
        fd_ = ::mkostemp(pendingTemporary, O_CLOEXEC);
        const int error = errno;
        hasPendingTemporary = fd_ >= 0 ? 1 : 0;
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (fd_ < 0) {
            return Reason(error);
        }
        temporary_ = pendingTemporary;
    }

    // The owner, group and permissions of the file it replaces, or the
    // permissions a new file gets. Only root may give the file to another user,
    // and a user only to a group of theirs: where that fails the file is the
    // writer's, as a new one would be. The owner first: changing it clears the
    // set-user-ID bits that the mode then sets again.
    if (exists) {
        if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid);
        }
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

// Gives the unnamed file the target's name: directly when there is no file of
// that name, otherwise a temporary name renamed over it. Returns 0 or the errno.
int FileReplacement::NameAndReplace()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno != EEXIST) {
        return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = RandomTemporaryName(folder_);
        if (!SetPending(name)) {
            return ENAMETOOLONG;
        }
        hasPendingTemporary = 1; // set before the name exists, so a signal in between removes it
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = name;
            if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
                return errno;
            }
            temporary_.clear();
            return 0;
        }
        hasPendingTemporary = 0;
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

std::string FileReplacement::Commit()
{
    if (::fsync(fd_) != 0) {
        return Fail(errno);
    }
    int error = 0;
    if (unnamed_) {
        error = NameAndReplace();
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && !unnamed_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = errno;
    }
    if (error == 0) {
        temporary_.clear();
    }
    return Fail(error);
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

void RemoveTemporaryFileOnSignals(void (*alsoOnSignal)())
{
    onSignal = alsoOnSignal;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU}) {
        struct sigaction action { };
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL) {
            action.sa_handler = RemoveTemporaryAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;
            ::sigaction(signal, &action, nullptr);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace varnik
