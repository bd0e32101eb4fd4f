// Preloaded (LD_PRELOAD) into a program that a score test starts: writes to one file fail the way
// a full disk, a quota or a failing disk makes them fail, while every other file is left alone.
//   KK_FAULT_FILE  the file (its writes are told by the file they reach, whatever the name)
//   KK_FAULT=grow  the file may be overwritten but not grow: a write past its end writes up to the
//                  end and then fails with EDQUOT, as does reserving blocks past it
//   KK_FAULT=once:N  the first write that reaches past byte N writes up to N, the next write fails
//                  with EIO; later writes go through (putting bytes back works)
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

template <class F> F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool isFaultFile(int fd)
{
    const char* path = std::getenv("KK_FAULT_FILE");
    struct stat file {};
    struct stat open {};
    return path && ::stat(path, &file) == 0 && ::fstat(fd, &open) == 0 && file.st_dev == open.st_dev &&
           file.st_ino == open.st_ino;
}

enum class Fault { None, Grow, Once };

Fault fault(long long* at)
{
    const char* how = std::getenv("KK_FAULT");
    if (!how)
        return Fault::None;
    if (std::strcmp(how, "grow") == 0)
        return Fault::Grow;
    if (std::strncmp(how, "once:", 5) == 0) {
        *at = std::atoll(how + 5);
        return Fault::Once;
    }
    return Fault::None;
}

// Where the once fault stands: not met yet, cut short (the next write fails), done.
int onceState = 0;

// How many of the `count` bytes at `offset` may be written now; -1 with errno set when none.
long long allowed(int fd, long long offset, size_t count)
{
    if (count == 0 || !isFaultFile(fd))
        return static_cast<long long>(count);
    long long at = 0;
    switch (fault(&at)) {
    case Fault::Grow: {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return static_cast<long long>(count);
        if (offset + static_cast<long long>(count) <= st.st_size)
            return static_cast<long long>(count);
        if (offset < st.st_size)
            return st.st_size - offset;
        errno = EDQUOT;
        return -1;
    }
    case Fault::Once:
        if (onceState == 1) {
            onceState = 2;
            errno = EIO;
            return -1;
        }
        if (onceState == 0 && offset + static_cast<long long>(count) > at) {
            onceState = 1;
            if (offset < at)
                return at - offset;
            onceState = 2;
            errno = EIO;
            return -1;
        }
        return static_cast<long long>(count);
    case Fault::None:
        break;
    }
    return static_cast<long long>(count);
}

bool mayReserve(int fd, long long offset, long long length)
{
    long long at = 0;
    if (!isFaultFile(fd) || fault(&at) != Fault::Grow)
        return true;
    struct stat st {};
    return ::fstat(fd, &st) != 0 || offset + length <= st.st_size;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const long long n = allowed(fd, static_cast<long long>(::lseek(fd, 0, SEEK_CUR)), count);
    return n < 0 ? -1 : real(fd, buf, size_t(n));
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const long long n = allowed(fd, offset, count);
    return n < 0 ? -1 : real(fd, buf, size_t(n), offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    const long long n = allowed(fd, offset, count);
    return n < 0 ? -1 : real(fd, buf, size_t(n), offset);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    static const auto real = next<int (*)(int, off_t, off_t)>("posix_fallocate");
    return mayReserve(fd, offset, length) ? real(fd, offset, length) : EDQUOT;
}

int posix_fallocate64(int fd, off_t offset, off_t length)
{
    static const auto real = next<int (*)(int, off_t, off_t)>("posix_fallocate64");
    return mayReserve(fd, offset, length) ? real(fd, offset, length) : EDQUOT;
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate");
    if (mayReserve(fd, offset, length))
        return real(fd, mode, offset, length);
    errno = EDQUOT;
    return -1;
}

int fallocate64(int fd, int mode, off_t offset, off_t length)
{
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate64");
    if (mayReserve(fd, offset, length))
        return real(fd, mode, offset, length);
    errno = EDQUOT;
    return -1;
}

} // extern "C"
