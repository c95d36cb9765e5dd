// Preloaded into a velmar-sav run by the crash tests: counts the points at
// which the program makes something durable or visible on disk (each write
// to a file, each flush to disk, each removal) and, at the point that
// VELMAR_KILL_AT names, ends the process with SIGKILL before the call, as a
// crash or a lost power would. VELMAR_KILL_SIGNAL=TERM sends SIGTERM there
// instead and lets the call go on. VELMAR_KILL_COUNT names a file that
// receives the number of points at the end of a run.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

long points = 0;

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void Point()
{
    ++points;
    static const long killAt = [] {
        const char* at = std::getenv("VELMAR_KILL_AT");
        return at ? std::atol(at) : 0L;
    }();
    if (points != killAt)
        return;
    const char* signal = std::getenv("VELMAR_KILL_SIGNAL");
    if (signal && std::strcmp(signal, "TERM") == 0)
        ::kill(::getpid(), SIGTERM);
    else
        ::kill(::getpid(), SIGKILL);
}

struct CountAtExit {
    ~CountAtExit()
    {
        if (const char* path = std::getenv("VELMAR_KILL_COUNT"))
            if (std::FILE* file = std::fopen(path, "w")) {
                std::fprintf(file, "%ld\n", points);
                std::fclose(file);
            }
    }
} countAtExit;

} // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2)
        Point();
    return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    Point();
    return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    Point();
    return next(fd, data, size, offset);
}

int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    Point();
    return next(fd);
}

int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    Point();
    return next(fd);
}

int unlink(const char* path)
{
    static const auto next = Next<int (*)(const char*)>("unlink");
    Point();
    return next(path);
}

} // extern "C"
