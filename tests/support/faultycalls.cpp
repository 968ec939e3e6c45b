#include "support/faultycalls.h"

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The definitions below take the place of the C library's calls in the whole test process;
// without a fault on cue they pass every call on unchanged.

namespace {

std::optional<faultycalls::Status> statusFault;
int writesBefore = 0;
std::function<void()> writeAction;

template <typename Fn> Fn real(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

template <typename Stat> int faultyStatus(int fd, Stat* st, int (*call)(int, Stat*))
{
    const std::optional<faultycalls::Status> fault = std::exchange(statusFault, std::nullopt);
    if (fault == faultycalls::Status::Fails) {
        errno = EIO;
        return -1;
    }
    const int result = call(fd, st);
    if (result == 0 && fault == faultycalls::Status::AnotherFile)
        ++st->st_ino;
    return result;
}

void beforeEachWrite()
{
    if (writesBefore > 0 && --writesBefore == 0)
        std::exchange(writeAction, nullptr)();
}

} // namespace

extern "C" int fstat(int fd, struct stat* st) noexcept
{
    static const auto call = real<int (*)(int, struct stat*)>("fstat");
    return faultyStatus(fd, st, call);
}

extern "C" int fstat64(int fd, struct stat64* st) noexcept
{
    static const auto call = real<int (*)(int, struct stat64*)>("fstat64");
    return faultyStatus(fd, st, call);
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset)
{
    static const auto call = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    beforeEachWrite();
    return call(fd, buf, n, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset)
{
    static const auto call = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    beforeEachWrite();
    return call(fd, buf, n, offset);
}

namespace faultycalls {

void breakNextStatus(Status fault)
{
    statusFault = fault;
}

void beforeWrite(int n, std::function<void()> action)
{
    writesBefore = n;
    writeAction = std::move(action);
}

void killAtWrite(int n)
{
    beforeWrite(n, [] { ::raise(SIGKILL); });
}

void clear()
{
    statusFault.reset();
    writesBefore = 0;
    writeAction = nullptr;
}

} // namespace faultycalls
