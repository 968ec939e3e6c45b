/*
 * Replaces fstat, pwrite, ftruncate, fdatasync and close (with their 64-bit forms) for the whole
 * test process. Each replacement looks up the next definition with dlsym(RTLD_NEXT) once and calls
 * it, unless a fault is armed. The faultycalls functions arm state in the anonymous namespace: a
 * one-shot status fault, a write countdown with an action, and one CallFault rule. A write first
 * ticks the countdown, then asks strike() whether the rule hits this descriptor. Truncate, data
 * sync and close ask strikes(), for which a half strike counts as no fault. Arming the same kind
 * again replaces the earlier one, and clear() disarms everything.
 */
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

// Taken by the very next fstat or fstat64, whatever its descriptor; empty means the call passes
// through.
std::optional<faultycalls::Status> statusFault;
// The number of pwrite calls left until writeAction runs; zero means no countdown is armed.
int writesBefore = 0;
std::function<void()> writeAction;

// One fault rule. A negative times never reaches zero, so such a rule strikes every matching call
// after the skipped ones.
struct CallFault
{
    faultycalls::Call call;
    faultycalls::Target target;
    int err;
    int skip;
    int times;
    bool halfFirst;
};
std::optional<CallFault> callFault;

// Resolves the path through the /proc symlink. readlink adds no terminator, so n bounds the copy.
// When readlink fails the name is empty, and the Target still sees it.
QByteArray nameOf(int fd)
{
    char name[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), name, sizeof name);
    return n > 0 ? QByteArray(name, n) : QByteArray();
}

// Runs on every write, struck or not. With writesBefore 3, the third write brings it to 0 and
// fires the action before that write reaches the file. The exchange empties writeAction first, so
// the action runs once and may arm a new countdown from inside.
void beforeEachWrite()
{
    if (writesBefore > 0 && --writesBefore == 0)
        std::exchange(writeAction, nullptr)();
}

enum class Strike { No, Half, Fail };

// Whether this call is to fail (errno is then set) or, once, to write half its bytes.
Strike strike(faultycalls::Call call, int fd, off_t offset = 0)
{
    // The cheap checks come before the Target, which reads /proc. times == 0 means the rule is
    // spent. Skipped calls count only when they match the target.
    if (!callFault || callFault->call != call || callFault->times == 0 ||
        !callFault->target(nameOf(fd), offset))
        return Strike::No;
    if (callFault->skip > 0) {
        --callFault->skip;
        return Strike::No;
    }
    // halfFirst is used up on the first struck call without spending times, so with times 1 a half
    // write is followed by one failing write.
    if (std::exchange(callFault->halfFirst, false))
        return Strike::Half;
    // A negative times stays negative, so every later match fails too.
    if (callFault->times > 0)
        --callFault->times;
    errno = callFault->err;
    return Strike::Fail;
}

bool strikes(faultycalls::Call call, int fd)
{
    return strike(call, fd) == Strike::Fail;
}

// Shared by pwrite and pwrite64, with Offset keeping each one's own offset type for the real call.
// A half strike writes n / 2 bytes at the same offset and returns what the real call reports, so
// the caller sees a short write; for n 1 that is zero bytes.
template <typename Offset>
ssize_t faultyWrite(int fd, const void* buf, size_t n, Offset offset,
                    ssize_t (*call)(int, const void*, size_t, Offset))
{
    beforeEachWrite();
    switch (strike(faultycalls::Call::Write, fd, off_t(offset))) {
    case Strike::Fail:
        return -1;
    case Strike::Half:
        return call(fd, buf, n / 2, offset);
    case Strike::No:
        break;
    }
    return call(fd, buf, n, offset);
}

// RTLD_NEXT finds the next definition after this one, so a wrapper never calls itself. Each
// wrapper keeps the result in a function-local static, looked up on its first call.
template <typename Fn> Fn real(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

template <typename Stat> int faultyStatus(int fd, Stat* st, int (*call)(int, Stat*))
{
    // Taken before the real call, so the fault is used up even when that call fails on its own.
    const std::optional<faultycalls::Status> fault = std::exchange(statusFault, std::nullopt);
    if (fault == faultycalls::Status::Fails) {
        errno = EIO;
        return -1;
    }
    const int result = call(fd, st);
    // Bumping st_ino makes the open descriptor look like another file than the one of that name,
    // while the rest of the status stays real.
    if (result == 0 && fault == faultycalls::Status::AnotherFile)
        ++st->st_ino;
    return result;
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
    return faultyWrite(fd, buf, n, offset, call);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset)
{
    static const auto call = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return faultyWrite(fd, buf, n, offset, call);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    static const auto call = real<int (*)(int, off_t)>("ftruncate");
    return strikes(faultycalls::Call::Truncate, fd) ? -1 : call(fd, length);
}

extern "C" int ftruncate64(int fd, off64_t length) noexcept
{
    static const auto call = real<int (*)(int, off64_t)>("ftruncate64");
    return strikes(faultycalls::Call::Truncate, fd) ? -1 : call(fd, length);
}

extern "C" int fdatasync(int fd)
{
    static const auto call = real<int (*)(int)>("fdatasync");
    return strikes(faultycalls::Call::DataSync, fd) ? -1 : call(fd);
}

// On a struck close the real close still runs, so the descriptor is gone. errno is saved around it
// so the caller sees the armed error rather than the real close's outcome.
extern "C" int close(int fd)
{
    static const auto call = real<int (*)(int)>("close");
    if (!strikes(faultycalls::Call::Close, fd))
        return call(fd);
    const int err = errno;
    call(fd);
    errno = err;
    return -1;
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

// Replaces any earlier rule, with its skip and times counters starting afresh.
void failCalls(Call call, Target target, int err, int skip, int times, bool halfFirst)
{
    callFault = CallFault{call, std::move(target), err, skip, times, halfFirst};
}

// Drops every armed fault and any pending write action, so the next test starts with passing
// calls.
void clear()
{
    callFault.reset();
    statusFault.reset();
    writesBefore = 0;
    writeAction = nullptr;
}

} // namespace faultycalls
