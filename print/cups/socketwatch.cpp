/*
 * Runs a thread of its own that shuts down a duplicate of the watched socket once its deadline
 * passes or, when heeded, the given-up flag is set. watch() swaps in a new duplicate, deadline and
 * heed setting under the mutex and wakes the thread. stop() joins the thread before closing the
 * last copy.
 */
#include "print/cups/socketwatch.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The flag is a plain one that nobody signals: it is looked at this often.
constexpr auto FlagLookInterval = 20ms;
} // namespace

SocketWatch::SocketWatch(const std::atomic_bool& givenUp)
    : m_givenUp(givenUp), m_thread([this](const std::stop_token& stop) { run(stop); })
{
}

SocketWatch::~SocketWatch()
{
    stop();
}

void SocketWatch::watch(int fd, Clock::time_point deadline, bool heedFlag)
{
    // The duplicate is taken before locking, and the thread only ever closes this copy. When
    // duplication fails or fd is negative, own is -1 and nothing is watched.
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    const std::scoped_lock lock(m_mutex);
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = own;
    m_deadline = deadline;
    m_heedFlag = heedFlag;
    // The flag is set under the lock, so the thread's wait cannot miss this change between its
    // look and its sleep.
    m_changedSinceLook = true;
    m_changed.notify_one();
}

void SocketWatch::stop()
{
    // Joining first means the thread no longer touches m_socket when it is closed below.
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    const std::scoped_lock lock(m_mutex);
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void SocketWatch::run(const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        const auto now = Clock::now();
        // Shutting down the duplicate acts on the shared socket, so a call blocked on the owner's
        // descriptor returns too.
        if (m_socket >= 0 && (now >= m_deadline || (m_heedFlag && m_givenUp.load()))) {
            ::shutdown(m_socket, SHUT_RDWR);
            ::close(m_socket);
            m_socket = -1;
        }
        m_changedSinceLook = false;
        // With a deadline 5 s off, the thread looks again in 20 ms to read the flag. With no
        // socket it sleeps 1 s unless watch() wakes it.
        const auto nextLook = m_socket >= 0 ? std::min(m_deadline, now + FlagLookInterval) : now + 1s;
        m_changed.wait_until(lock, stop, nextLook, [this] { return m_changedSinceLook; });
    }
}
