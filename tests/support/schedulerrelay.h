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
// machine or behind a slow or broken link: it can hold an answer back after its header (status
// line and fields), before its body, pass requests slowly, and break the connection of a request
// partway. Each connection is relayed on a thread of its own, so holding one answer delays no other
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
    // From now on passes at most `bytesPerSecond` of the requests of each connection.
    void limitRequests(int bytesPerSecond);
    // What becomes of the connection of the next request that carries `marker`, once `bytes` of it
    // (counted from the marker) have passed: closed at both ends, never read from again, or
    // closed as its whole answer comes, without passing it.
    enum class Break { Close, StopReading, LoseAnswer };
    void breakRequest(const QByteArray& marker, Break how, qsizetype bytes = 0);
    // How many connections were broken so far.
    int broken() const { return m_broken.load(); }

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
    int m_bytesPerSecond = 0;
    QByteArray m_breakMarker;
    Break m_break = Break::Close;
    qsizetype m_breakAfter = 0;
    std::atomic_int m_broken{0};
    std::list<std::jthread> m_connections;
    // Started last and stopped first: it adds to m_connections.
    std::jthread m_acceptor;
};
