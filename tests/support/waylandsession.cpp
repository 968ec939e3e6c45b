/*
 * Runs a Wayland desktop of the test's own: the constructor checks the tools, starts weston or
 * sway on the private X server with a plain background, and polls until the compositor's socket
 * exists and the background shows. Programs started later get an environment that points Qt at
 * that socket and logs the protocol to a numbered file in the runtime folder. Screenshots come
 * from the X server and input goes through xdotool; windowOnScreen, settledWindow and settledArea
 * poll those screenshots until they stop changing. isRunning() becomes true only after the
 * readiness poll succeeds; otherwise why() says what failed.
 */
#include "support/waylandsession.h"

#include "support/scratchfs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Same colour as the background written into weston.ini and sway.conf; the readiness check and the
// window search compare pixels against it.
const QRgb Background = qRgb(0x20, 0x40, 0x60);

} // namespace

WaylandSession::WaylandSession(QSize output, Compositor compositor) : m_server(output)
{
    // Xvfb, xwd and xdotool are needed with either compositor, and swaymsg only with sway; the
    // first one missing stops the constructor with m_why set and m_running false.
    const QStringList tools = compositor == Compositor::Sway
                                  ? QStringList{QStringLiteral("sway"), QStringLiteral("swaymsg")}
                                  : QStringList{QStringLiteral("weston")};
    for (const QString& tool :
         tools + QStringList{QStringLiteral("Xvfb"), QStringLiteral("xwd"), QStringLiteral("xdotool")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            m_why = QStringLiteral("%1 is not installed").arg(tool);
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // The compositor runs on the private X server only, so no outer Wayland session's socket name
    // reaches it.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_compositor.setStandardOutputFile(QProcess::nullDevice());
    m_compositor.setStandardErrorFile(m_runtime.filePath(QStringLiteral("compositor.log")));
    // A start helper returns false only when it could not write its config, or, for sway, could
    // not give the folder to nobody; m_why may then be empty.
    if (!(compositor == Compositor::Sway ? startSway(output, env) : startWeston(output, env)))
        return;
    // Ready once its socket is there and its window shows the background.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_compositor.state() != QProcess::NotRunning) {
        // weston's socket name is fixed before it starts; sway's is found here, the first
        // wayland-N entry once it appears.
        if (m_socket.isEmpty())
            m_socket = runtimeEntry(QStringLiteral("wayland-[0-9]"));
        const QImage shown = screen();
        // The pixel 10 from the left and bottom edges shows the background colour only after the
        // compositor has drawn its output, so the socket alone is not enough.
        if (!m_socket.isEmpty() && QFile::exists(m_runtime.filePath(m_socket)) && !shown.isNull() &&
            shown.pixel(10, shown.height() - 10) == Background) {
            m_running = true;
            return;
        }
        QThread::msleep(100);
    }
    QFile log(m_runtime.filePath(QStringLiteral("compositor.log")));
    // Only the last 600 bytes of the compositor's log are kept, enough for its final error.
    m_why = m_compositor.program() + QStringLiteral(" did not start: ") +
            (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(600)) : QString());
}

bool WaylandSession::startWeston(QSize output, const QProcessEnvironment& env)
{
    const QString config = m_runtime.filePath(QStringLiteral("weston.ini"));
    QFile ini(config);
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xff204060\npanel-position=none\n"
                  "locking=false\n") < 0)
        return false;
    ini.close();
    // A fixed name, so the readiness poll and start() know it without searching the folder.
    m_socket = QStringLiteral("wayland-olma");
    m_compositor.setProcessEnvironment(env);
    m_compositor.start(QStringLiteral("weston"),
                       {QStringLiteral("--config=") + config, QStringLiteral("--backend=x11-backend.so"),
                        QStringLiteral("--use-pixman"), QStringLiteral("--socket=") + m_socket,
                        QStringLiteral("--width=%1").arg(output.width()),
                        QStringLiteral("--height=%1").arg(output.height())});
    return true;
}

// sway names its socket itself, the first free wayland-N of its runtime folder, and refuses
// to run as root: a test run as root runs it as the user nobody, in a runtime folder of
// nobody's (root's programs reach it all the same).
bool WaylandSession::startSway(QSize output, QProcessEnvironment env)
{
    const QString config = m_runtime.filePath(QStringLiteral("sway.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QStringLiteral("output * resolution %1x%2 bg #204060 solid_color\nxwayland disable\n")
                       .arg(output.width())
                       .arg(output.height())
                       .toUtf8()) < 0)
        return false;
    file.close();
    // Other users may read the config, so sway still reads it after it has dropped to nobody.
    file.setPermissions(file.permissions() | QFile::ReadOther);
    const bool asNobody = runningAsRoot();
    if (asNobody && !giveToUnprivilegedUser(m_runtime.path())) {
        m_why = QStringLiteral("cannot give the runtime folder to nobody");
        return false;
    }
    // HOME points into the runtime folder so sway reads nothing from the user's own home, and both
    // IPC variables are removed so nothing outside reaches its IPC.
    env.insert(QStringLiteral("HOME"), m_runtime.path());
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("x11"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    for (const char* socket : {"SWAYSOCK", "I3SOCK"})
        env.remove(QString::fromLatin1(socket));
    m_compositor.setProcessEnvironment(env);
    m_compositor.setChildProcessModifier([asNobody] {
        if (asNobody && !becomeUnprivilegedUser())
            ::_exit(127);
        // Set after the change of user, which clears it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    m_compositor.start(QStringLiteral("sway"), {QStringLiteral("--config"), config});
    return true;
}

// QDir::System is needed for sockets to be listed. The wayland-N.lock file beside the socket also
// matches the pattern, so lock files are skipped; the first other name in QDir's order is
// returned, or an empty string when none is there yet.
QString WaylandSession::runtimeEntry(const QString& pattern) const
{
    const QStringList found =
        QDir(m_runtime.path()).entryList({pattern}, QDir::AllEntries | QDir::System | QDir::Hidden);
    for (const QString& name : found) {
        if (!name.endsWith(QLatin1String(".lock")))
            return name;
    }
    return {};
}

QString WaylandSession::swaymsg(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // sway names its IPC socket itself, so it is searched for in the runtime folder on each call.
    env.insert(QStringLiteral("SWAYSOCK"),
               m_runtime.filePath(runtimeEntry(QStringLiteral("sway-ipc.*.sock"))));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("swaymsg"), arguments);
    // Returns empty on a timeout after 10 s, a crash or any non-zero exit code.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

WaylandSession::~WaylandSession()
{
    // The programs go first, while their compositor still runs; each is waited for and deleted,
    // since the session owns them.
    for (QProcess* program : m_programs) {
        program->kill();
        program->waitForFinished();
        delete program;
    }
    // The compositor gets SIGTERM and 5 s to quit before it is killed.
    m_compositor.terminate();
    if (!m_compositor.waitForFinished(5000)) {
        m_compositor.kill();
        m_compositor.waitForFinished();
    }
}

QProcess* WaylandSession::start(const QString& program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY the program cannot reach the X server and runs only on the Wayland socket.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    auto* process = new QProcess;
    process->setProcessEnvironment(env);
    process->setStandardOutputFile(QProcess::nullDevice());
    // The index is the number of programs started before, so the first program logs to
    // protocol-0.log; protocolLog() relies on this numbering.
    process->setStandardErrorFile(
        m_runtime.filePath(QStringLiteral("protocol-%1.log").arg(m_programs.size())));
    process->start(program, {});
    m_programs.append(process);
    return process;
}

QString WaylandSession::protocolLog() const
{
    // Reads the log of the most recently started program; with none started it asks for
    // protocol--1.log, which does not open, so the result is empty.
    QFile log(m_runtime.filePath(QStringLiteral("protocol-%1.log").arg(m_programs.size() - 1)));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QImage WaylandSession::screen()
{
    return m_server.screen();
}

QRect WaylandSession::windowOnScreen()
{
    const QImage shown = screen();
    // One counter for each row and each column: how many of its pixels differ from the background,
    // alpha ignored.
    QList<int> rows(shown.height()), columns(shown.width());
    for (int y = 0; y < shown.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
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
            // With a 400×300 window, every row it crosses counts 400 and every column 300, while a
            // pointer only a few dozen pixels wide stays under 100 in every line.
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
    // No row or no column reached 100, including a null screenshot of size 0.
    if (top < 0 || left < 0)
        return {};
    // The two-point constructor includes both corners, so right and bottom are the last counted
    // column and row; windows that both show are merged into one rectangle around them.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect WaylandSession::settledWindow(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QRect last;
    int same = 0;
    while (!deadline.hasExpired()) {
        const QRect now = windowOnScreen();
        // An empty rectangle restarts the count, so a window that has not shown yet never counts
        // as settled.
        same = (!now.isEmpty() && now == last) ? same + 1 : 0;
        // Needs four samples in a row with the same rectangle, about 300 ms without change;
        // returns an empty QRect on timeout.
        if (same >= 3)
            return now;
        last = now;
        QThread::msleep(100);
    }
    return {};
}

bool WaylandSession::xdotool(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), arguments);
    // True only when xdotool ends within 10 s with exit code 0.
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

bool WaylandSession::click(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool WaylandSession::key(const QString& name)
{
    return xdotool({QStringLiteral("key"), name});
}

bool WaylandSession::type(const QString& text)
{
    return xdotool({QStringLiteral("type"), text});
}

QImage WaylandSession::settledArea(const QRect& area, int blinking, int timeoutMs)
{
    const auto alike = [blinking](const QImage& a, const QImage& b) {
        // A null or differently sized picture never matches, so the first round, against a null
        // `last`, always restarts the count.
        if (a.isNull() || a.size() != b.size())
            return false;
        int changed = 0;
        // Rows stop being compared once the count already exceeds `blinking`, since the answer
        // cannot change after that.
        for (int y = 0; y < a.height() && changed <= blinking; ++y) {
            for (int x = 0; x < a.width(); ++x)
                changed += a.pixel(x, y) != b.pixel(x, y);
        }
        return changed <= blinking;
    };
    QDeadlineTimer deadline(timeoutMs);
    QImage last;
    int same = 0;
    while (!deadline.hasExpired()) {
        QImage now = screen().copy(area);
        same = alike(now, last) ? same + 1 : 0;
        // Three pictures in a row, each within `blinking` pixels of the one before; only
        // neighbouring pictures are compared, so a slow drift can still pass.
        if (same >= 2)
            return now;
        last = now;
        QThread::msleep(100);
    }
    return {};
}

bool WaylandSession::movePointerAwayFrom(const QRect& window)
{
    const QImage shown = screen();
    // The pointer goes to the corner 5 pixels in from an edge unless the window starts within 40
    // pixels of it. With the window at left 20 and top 100, x is the screen width minus 5 and y is
    // 5.
    const int x = window.left() >= 40 ? 5 : shown.width() - 5;
    const int y = window.top() >= 40 ? 5 : shown.height() - 5;
    // weston draws the pointer on its next frame, some time after the X server moved it.
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)}) &&
           !settledArea(window).isNull();
}
