#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

// Ends every wait on a socket at once when its deadline passes or a flag set by another thread
// says the work was given up on: from a thread of its own it shuts the socket down, which makes a
// blocked poll, read or write on it return. It watches through a descriptor of its own, so the
// owner may close or replace its descriptor meanwhile without another socket ever being hit.
class SocketWatch
{
public:
    explicit SocketWatch(const std::atomic_bool& givenUp);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // From now on watches the socket `fd` (none if it is negative) in place of the one before,
    // until `deadline`, and until the flag is set unless `heedFlag` is false.
    void watch(int fd, std::chrono::steady_clock::time_point deadline, bool heedFlag);
    // Watches nothing any more; its thread has ended once this returns.
    void stop();

private:
    void run(const std::stop_token& stop);

    const std::atomic_bool& m_givenUp;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_changedSinceLook = false;
    int m_socket = -1;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_heedFlag = true;
    // Last: it starts once the rest is in place.
    std::jthread m_thread;
};
