#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

// A relay on a socket of its own in front of the private scheduler, for the scheduler of a busy
// machine: it can hold an answer back after its header (status line and fields), before its
// body. Each connection is relayed on a thread of its own, so holding one answer delays no other
// connection. The relay stops with this object.
class SchedulerRelay
{
public:
    explicit SchedulerRelay(const QString& schedulerSocket);
    ~SchedulerRelay();
    SchedulerRelay(const SchedulerRelay&) = delete;
    SchedulerRelay& operator=(const SchedulerRelay&) = delete;

    bool isListening() const { return m_listener >= 0; }
    // Points this process's print client at the relay; PrivateCups::useInThisProcess() points it
    // back at the scheduler.
    void useInThisProcess() const;
    // From now on the answer to each request that carries `marker` (to every request, if the
    // marker is empty) waits `hold` between its header and its body.
    void holdAnswers(std::chrono::milliseconds hold, const QByteArray& marker = {});
    // How many answers were held back so far, the one being held included.
    int answersHeld() const { return m_held.load(); }

private:
    void acceptConnections(const std::stop_token& stop);
    void relay(int client, const std::stop_token& stop);

    QTemporaryDir m_dir;
    QString m_schedulerSocket;
    int m_listener = -1;
    std::mutex m_mutex;
    std::chrono::milliseconds m_hold{0};
    QByteArray m_marker;
    std::atomic_int m_held{0};
    std::list<std::jthread> m_connections;
    // Started last and stopped first: it adds to m_connections.
    std::jthread m_acceptor;
};
