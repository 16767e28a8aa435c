// Preloaded into varnik-render by the tests: open() refuses O_TMPFILE as a file
// system without it does (EOPNOTSUPP), so the renderer takes its hidden
// temporary name instead.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

int OpenWithoutTmpfile(const char* name, const char* path, int flags, va_list arguments)
{
    const bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = (flags & O_CREAT) != 0 || tmpfile ? va_arg(arguments, mode_t) : 0;
    if (tmpfile) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenWithoutTmpfile("open", path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenWithoutTmpfile("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}
