#include "support/schedulerrelay.h"

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often a relaying thread looks whether it is to stop.
constexpr auto Tick = 20ms;

sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::copy_n(name.constData(), std::min<qsizetype>(name.size(), sizeof address.sun_path - 1),
                address.sun_path);
    return address;
}

int localSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool sendAll(int fd, QByteArrayView data)
{
    while (!data.isEmpty()) {
        const ssize_t sent = ::send(fd, data.data(), size_t(data.size()), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data = data.sliced(sent);
    }
    return true;
}

// What one read brings, empty at the end of the stream or on an error.
QByteArray received(int fd)
{
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

bool isInterim(const QByteArray& header)
{
    return header.split(' ').value(1) == "100";
}
} // namespace

SchedulerRelay::SchedulerRelay(const QString& schedulerSocket) : m_schedulerSocket(schedulerSocket)
{
    const sockaddr_un address = addressOf(m_dir.filePath(QStringLiteral("relay.sock")));
    m_listener = localSocket();
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_acceptor = std::jthread([this](const std::stop_token& stop) { acceptConnections(stop); });
}

SchedulerRelay::~SchedulerRelay()
{
    m_acceptor = {};
    m_connections.clear();
    if (m_listener >= 0)
        ::close(m_listener);
}

void SchedulerRelay::useInThisProcess() const
{
    qputenv("CUPS_SERVER", m_dir.filePath(QStringLiteral("relay.sock")).toLocal8Bit());
}

void SchedulerRelay::holdAnswers(std::chrono::milliseconds hold, const QByteArray& marker)
{
    const std::scoped_lock lock(m_mutex);
    m_hold = hold;
    m_marker = marker;
}

void SchedulerRelay::acceptConnections(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        pollfd listening{m_listener, POLLIN, 0};
        if (::poll(&listening, 1, int(Tick.count())) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const std::scoped_lock lock(m_mutex);
        m_connections.emplace_back(
            [this, client](const std::stop_token& stopped) { relay(client, stopped); });
    }
}

// Requests pass at once. An answer to a request that asks for it is passed on up to the end of
// its header, and the rest after the hold; interim answers ("100 Continue") pass.
void SchedulerRelay::relay(int client, const std::stop_token& stop)
{
    const int scheduler = localSocket();
    const sockaddr_un address = addressOf(m_schedulerSocket);
    bool clientOpen = scheduler >= 0 &&
                      ::connect(scheduler, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    bool schedulerOpen = clientOpen;
    QByteArray answer;      // from the scheduler, not passed on yet
    QByteArray requestTail; // the end of the request so far, for a marker split over two reads
    bool holdNextAnswer = false;
    Clock::time_point heldUntil{}; // the body waits until then
    while (clientOpen && (schedulerOpen || !answer.isEmpty()) && !stop.stop_requested()) {
        pollfd ends[2] = {{client, POLLIN, 0}, {schedulerOpen ? scheduler : -1, POLLIN, 0}};
        ::poll(ends, 2, int(Tick.count()));
        if (ends[0].revents != 0) {
            const QByteArray request = received(client);
            clientOpen = !request.isEmpty();
            schedulerOpen = schedulerOpen && sendAll(scheduler, request);
            const std::scoped_lock lock(m_mutex);
            const QByteArray seen = requestTail + request;
            holdNextAnswer =
                holdNextAnswer || (m_hold > 0ms && (m_marker.isEmpty() || seen.contains(m_marker)));
            requestTail = seen.right(std::max<qsizetype>(m_marker.size() - 1, 0));
        }
        if (ends[1].revents != 0) {
            const QByteArray more = received(scheduler);
            schedulerOpen = !more.isEmpty();
            answer += more;
        }
        if (Clock::now() < heldUntil)
            continue;
        while (holdNextAnswer) {
            const qsizetype end = answer.indexOf("\r\n\r\n");
            if (end < 0) {
                // A header that never ends is passed on as it is.
                holdNextAnswer = schedulerOpen;
                break;
            }
            const QByteArray header = answer.left(end + 4);
            answer.remove(0, header.size());
            clientOpen = clientOpen && sendAll(client, header);
            if (isInterim(header))
                continue;
            holdNextAnswer = false;
            ++m_held;
            const std::scoped_lock lock(m_mutex);
            heldUntil = Clock::now() + m_hold;
        }
        if (Clock::now() >= heldUntil && !holdNextAnswer) {
            clientOpen = clientOpen && sendAll(client, answer);
            answer.clear();
        }
    }
    ::close(client);
    if (scheduler >= 0)
        ::close(scheduler);
}
