/*
 * Keeps a fixed table of paths to remove when SIGINT, SIGTERM or SIGHUP arrives, then lets the
 * signal end the process. remember() copies a path into a free slot and marks it used last,
 * forget() frees the slot, and install() points the three signals at the handler. The handler
 * removes files before folders, so a folder is emptied first. SignalsHeld blocks the three signals
 * while a file is made and registered.
 */
#include "collect/interruptcleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t Slots = 8;
constexpr std::size_t PathBytes = 4096;

struct Slot
{
    // Set by remember() only after the path and kind are stored, so the handler never takes a
    // half-copied path as used.
    std::atomic<bool> used{false};
    bool isFolder = false;
    char path[PathBytes]{};
};

std::array<Slot, Slots> slots;

void onSignal(int signal)
{
    for (Slot& s : slots) {
        if (!s.used.load() || s.isFolder)
            continue;
        ::unlink(s.path);
    }
    for (Slot& s : slots) {
        if (!s.used.load() || !s.isFolder)
            continue;
        // Only calls that are safe in a signal handler; a folder holds no names by now (its
        // files are registered themselves, or were unlinked as soon as they were made).
        ::rmdir(s.path);
    }
    // With the default action restored, raising the signal again ends the process by that same
    // signal once the cleanup is done.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

namespace interruptcleanup {

SignalsHeld::SignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &m_before);
}

SignalsHeld::~SignalsHeld()
{
    ::sigprocmask(SIG_SETMASK, &m_before, nullptr);
}

void install()
{
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

int remember(const QByteArray& path, bool isFolder)
{
    // A path of PathBytes bytes or more leaves no room for its NUL; -1 then, as when all eight
    // slots are taken, and forget(-1) does nothing.
    if (path.size() >= qsizetype(PathBytes))
        return -1;
    for (std::size_t i = 0; i < Slots; ++i) {
        Slot& s = slots[i];
        if (s.used.load())
            continue;
        std::memcpy(s.path, path.constData(), std::size_t(path.size()) + 1);
        s.isFolder = isFolder;
        s.used.store(true);
        return int(i);
    }
    return -1;
}

void forget(int slot)
{
    if (slot >= 0 && std::size_t(slot) < Slots)
        slots[std::size_t(slot)].used.store(false);
}

} // namespace interruptcleanup
