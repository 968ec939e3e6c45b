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

// What one read of at most `most` bytes brings, empty at the end of the stream or on an error.
QByteArray received(int fd, qsizetype most = 65536)
{
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, size_t(std::min<qsizetype>(most, sizeof buffer)), 0);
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

void SchedulerRelay::limitRequests(int bytesPerSecond)
{
    const std::scoped_lock lock(m_mutex);
    m_bytesPerSecond = bytesPerSecond;
}

void SchedulerRelay::breakRequest(const QByteArray& marker, Break how, qsizetype bytes)
{
    const std::scoped_lock lock(m_mutex);
    m_breakMarker = marker;
    m_break = how;
    m_breakAfter = bytes;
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
    // Of the request to break: the bytes passed since its marker.
    bool breaking = false;
    qsizetype sinceBreakMarker = 0;
    bool reading = true;
    double allowance = 0; // bytes a slow link may pass now
    Clock::time_point lastTick = Clock::now();
    while (clientOpen && (schedulerOpen || !answer.isEmpty()) && !stop.stop_requested()) {
        int rate = 0;
        {
            const std::scoped_lock lock(m_mutex);
            rate = m_bytesPerSecond;
        }
        const Clock::time_point now = Clock::now();
        allowance = std::min(allowance + rate * std::chrono::duration<double>(now - lastTick).count(),
                             double(std::max(rate, 1)));
        lastTick = now;
        const bool mayRead = reading && (rate == 0 || allowance >= 1);
        pollfd ends[2] = {{mayRead ? client : -1, POLLIN, 0}, {schedulerOpen ? scheduler : -1, POLLIN, 0}};
        ::poll(ends, 2, int(Tick.count()));
        if (ends[0].revents != 0) {
            const QByteArray request = received(client, rate == 0 ? 65536 : qsizetype(allowance));
            allowance -= double(request.size());
            clientOpen = !request.isEmpty();
            const std::scoped_lock lock(m_mutex);
            const QByteArray seen = requestTail + request;
            holdNextAnswer =
                holdNextAnswer || (m_hold > 0ms && (m_marker.isEmpty() || seen.contains(m_marker)));
            if (!breaking && !m_breakMarker.isEmpty() && seen.contains(m_breakMarker)) {
                breaking = true;
                // The bytes of this read before the marker count as less than none.
                sinceBreakMarker = -std::max<qsizetype>(seen.indexOf(m_breakMarker) - requestTail.size(), 0);
                m_breakMarker.clear();
            }
            qsizetype passed = request.size();
            const bool breakNow =
                breaking && m_break != Break::LoseAnswer && sinceBreakMarker + request.size() >= m_breakAfter;
            if (breakNow)
                passed = m_breakAfter - sinceBreakMarker;
            sinceBreakMarker += request.size();
            schedulerOpen = schedulerOpen && sendAll(scheduler, request.left(passed));
            requestTail =
                seen.right(std::max<qsizetype>(std::max(m_marker.size(), m_breakMarker.size()) - 1, 0));
            if (breakNow) {
                ++m_broken;
                if (m_break == Break::Close)
                    break;
                reading = false;
            }
        }
        if (ends[1].revents != 0) {
            const QByteArray more = received(scheduler);
            schedulerOpen = !more.isEmpty();
            answer += more;
            // The whole answer to the document came: the connection goes before any of it passes.
            if (breaking && m_break == Break::LoseAnswer && answer.contains("\r\n\r\n") &&
                !isInterim(answer.left(answer.indexOf("\r\n\r\n") + 4))) {
                ++m_broken;
                break;
            }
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
