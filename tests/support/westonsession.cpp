/*
 * Runs weston with its X11 backend and pixman on a private X server, as the test's own Wayland
 * desktop. The constructor checks the tools, writes weston.ini with a plain background, starts
 * weston on a fixed socket name and polls until the socket exists and the background shows; only
 * then is isRunning() true. Programs started later reach that socket through their environment and
 * log the protocol to numbered files. Screenshots are read from the X server and input sent
 * through xdotool, and windowOnScreen, settledWindow and settledArea poll screenshots until they
 * stop changing.
 */
#include "support/westonsession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// Same colour as background-color in weston.ini; the readiness check and the window search compare
// pixels against it.
const QRgb Background = qRgb(0x20, 0x40, 0x60);

} // namespace

WestonSession::WestonSession(QSize output) : m_server(output)
{
    for (const char* tool : {"Xvfb", "weston", "xwd", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            m_why = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
            // Marks a missing tool apart from a failed start; the first tool missing ends the
            // constructor.
            m_missesATool = true;
            return;
        }
    }
    if (!m_server.isRunning() || !m_runtime.isValid()) {
        m_why = QStringLiteral("Xvfb did not start");
        return;
    }
    // The runtime folder is kept to its owner only, as the XDG base directory rules ask of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString config = m_runtime.filePath(QStringLiteral("weston.ini"));
    QFile ini(config);
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xff204060\npanel-position=none\n"
                  "locking=false\n") < 0)
        return;
    ini.close();
    m_socket = QStringLiteral("wayland-olma");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // weston runs on the private X server only, so no outer Wayland session's socket name reaches
    // it.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_weston.setProcessEnvironment(env);
    m_weston.setStandardOutputFile(QProcess::nullDevice());
    m_weston.setStandardErrorFile(m_runtime.filePath(QStringLiteral("weston.log")));
    m_weston.start(QStringLiteral("weston"),
                   {QStringLiteral("--config=") + config, QStringLiteral("--backend=x11-backend.so"),
                    QStringLiteral("--use-pixman"), QStringLiteral("--socket=") + m_socket,
                    QStringLiteral("--width=%1").arg(output.width()),
                    QStringLiteral("--height=%1").arg(output.height())});
    // Ready once its socket is there and its window shows the background.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_weston.state() != QProcess::NotRunning) {
        const QImage shown = screen();
        // The pixel 10 from the left and bottom edges shows the background only after weston has
        // drawn its output, so the socket alone is not enough.
        if (QFile::exists(m_runtime.filePath(m_socket)) && !shown.isNull() &&
            shown.pixel(10, shown.height() - 10) == Background) {
            m_running = true;
            return;
        }
        QThread::msleep(100);
    }
    QFile log(m_runtime.filePath(QStringLiteral("weston.log")));
    // Only the last 600 bytes of weston's log are kept, enough for its final error.
    m_why = QStringLiteral("weston did not start: ") +
            (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(600)) : QString());
}

WestonSession::~WestonSession()
{
    // Programs go first, while weston still runs; each is waited for and deleted, since the
    // session owns them. weston then gets SIGTERM and 5 s before it is killed.
    for (QProcess* program : m_programs) {
        program->kill();
        program->waitForFinished();
        delete program;
    }
    m_weston.terminate();
    if (!m_weston.waitForFinished(5000)) {
        m_weston.kill();
        m_weston.waitForFinished();
    }
}

QProcess* WestonSession::start(const QString& program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY the program cannot reach the X server and runs only on weston's socket.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    auto* process = new QProcess;
    process->setProcessEnvironment(env);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(
        m_runtime.filePath(QStringLiteral("protocol-%1.log").arg(m_programs.size())));
    process->start(program, {});
    m_programs.append(process);
    return process;
}

QString WestonSession::protocolLog() const
{
    // Reads the log of the most recently started program; with none started it asks for
    // protocol--1.log, which does not open, so the result is empty.
    QFile log(m_runtime.filePath(QStringLiteral("protocol-%1.log").arg(m_programs.size() - 1)));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QImage WestonSession::screen()
{
    return m_server.screen();
}

QRect WestonSession::windowOnScreen()
{
    const QImage shown = screen();
    QList<int> rows(shown.height()), columns(shown.width());
    for (int y = 0; y < shown.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            // Counts, per row and per column, the pixels that differ from the background with
            // alpha ignored.
            if ((line[x] & 0xffffff) != (Background & 0xffffff)) {
                ++rows[y];
                ++columns[x];
            }
        }
    }
    const auto span = [](const QList<int>& counts) {
        // Rows and columns that cross a window hold a long stretch of it; the pointer holds none.
        int first = -1, last = -1;
        for (int i = 0; i < counts.size(); ++i) {
            // A 400×300 window gives each row it crosses 400 and each column 300, while the
            // pointer stays under 100 in every line.
            if (counts[i] >= 100) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return std::pair{first, last};
    };
    const auto [top, bottom] = span(rows);
    const auto [left, right] = span(columns);
    if (top < 0 || left < 0)
        return {};
    // Both corners are included, so right and bottom are the last counted column and row.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect WestonSession::settledWindow(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QRect last;
    int same = 0;
    while (!deadline.hasExpired()) {
        const QRect now = windowOnScreen();
        // Needs four equal non-empty rectangles in a row, about 300 ms without change; an empty
        // QRect on timeout.
        same = (!now.isEmpty() && now == last) ? same + 1 : 0;
        if (same >= 3)
            return now;
        last = now;
        QThread::msleep(100);
    }
    return {};
}

bool WestonSession::xdotool(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), arguments);
    // True only when xdotool ends within 10 s with exit code 0.
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

bool WestonSession::click(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool WestonSession::key(const QString& name)
{
    return xdotool({QStringLiteral("key"), name});
}

bool WestonSession::type(const QString& text)
{
    return xdotool({QStringLiteral("type"), text});
}

QImage WestonSession::settledArea(const QRect& area, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QImage last;
    int same = 0;
    while (!deadline.hasExpired()) {
        QImage now = screen().copy(area);
        // Pictures must be exactly equal, so a blinking caret keeps the area from settling; three
        // equal pictures in a row are needed.
        same = (!now.isNull() && now == last) ? same + 1 : 0;
        if (same >= 2)
            return now;
        last = now;
        QThread::msleep(100);
    }
    return {};
}

bool WestonSession::movePointerAwayFrom(const QRect& window)
{
    const QImage shown = screen();
    // Picks the corner 5 pixels in from an edge, unless the window starts within 40 pixels of that
    // edge.
    const int x = window.left() >= 40 ? 5 : shown.width() - 5;
    const int y = window.top() >= 40 ? 5 : shown.height() - 5;
    // weston draws the pointer on its next frame, some time after the X server moved it.
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)}) &&
           !settledArea(window).isNull();
}
