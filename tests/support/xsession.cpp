/*
 * Brings up a private X server through PrivateX, starts openbox on it, and answers questions about
 * windows by running X command-line tools and parsing their text output. The constructor checks
 * each tool is on PATH, then that the server runs, then polls xprop until openbox shows up.
 * m_running becomes true only at that last step, and otherwise m_why names the first step that
 * failed. Every child process gets environment(), so it opens this display through the xcb
 * platform. Processes from start() stay in m_programs until the destructor kills them, before
 * openbox is stopped.
 */
#include "support/xsession.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

namespace {

int number(const QString& text, const char* label)
{
    // The label is used as regex text, so "Width" matches "Width: 640" and gives 640. With no
    // match, captured(1) is empty and toInt() gives 0.
    const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
    return re.match(text).captured(1).toInt();
}

} // namespace

XSession::XSession(QSize screen, PrivateX::Monitors monitors) : m_server(screen, monitors)
{
    for (const char* tool : {"openbox", "xwininfo", "xprop", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            m_why = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
            return;
        }
    }
    // One monitor runs on Xvfb, more on Xorg with the dummy driver, which is why the messages
    // differ.
    const bool xvfb = monitors == PrivateX::Monitors::One;
    if (!PrivateX::isAvailable(monitors)) {
        m_why = xvfb ? QStringLiteral("Xvfb is not installed")
                     : QStringLiteral("Xorg, its dummy driver or xrandr is not installed");
        return;
    }
    if (!m_server.isRunning()) {
        m_why = xvfb ? QStringLiteral("Xvfb did not start") : QStringLiteral("Xorg did not start");
        return;
    }
    m_display = m_server.display();
    // Started before openbox, so the 10 s bound covers its start-up too.
    QElapsedTimer waited;
    waited.start();
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.start(QStringLiteral("openbox"), {});
    // Openbox is ready once it has claimed the screen's window-manager selection.
    while (waited.elapsed() < 10000) {
        if (run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id"))) {
            m_running = true;
            return;
        }
        QThread::msleep(50);
    }
    m_why = QStringLiteral("openbox did not start");
}

XSession::~XSession()
{
    // Programs are killed outright. openbox gets terminate() with 3 s to exit, and only then
    // kill().
    for (QProcess* program : m_programs) {
        program->kill();
        program->waitForFinished();
        delete program;
    }
    m_windowManager.terminate();
    if (!m_windowManager.waitForFinished(3000)) {
        m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The screen's scale is the X server's alone (Xft.dpi), whatever the tests were started with.
    for (const char* scaling :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
          "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI"})
        env.remove(QString::fromLatin1(scaling));
    return env;
}

bool XSession::loadResources(const QString& resources)
{
    QProcess xrdb;
    xrdb.setProcessEnvironment(environment());
    // Without the C preprocessor, which a resource line needs none of.
    xrdb.start(QStringLiteral("xrdb"), {QStringLiteral("-nocpp"), QStringLiteral("-merge")});
    if (!xrdb.waitForStarted())
        return false;
    xrdb.write(resources.toUtf8());
    // Closing stdin ends xrdb's input; without it xrdb would wait until the timeout.
    xrdb.closeWriteChannel();
    return xrdb.waitForFinished(10000) && xrdb.exitStatus() == QProcess::NormalExit && xrdb.exitCode() == 0;
}

QProcess* XSession::start(const QString& program)
{
    auto* process = new QProcess;
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, {});
    m_programs.append(process);
    return process;
}

QString XSession::run(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(tool, arguments);
    // The output is read even after a timeout. A tool that failed to start gives an empty string.
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

quint32 XSession::waitForWindow(const QString& title, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // Escaped and anchored, because xdotool reads --name as a pattern: "a.b" must not match "axb",
    // nor "Form" match "Form 2".
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    while (waited.elapsed() < timeoutMs) {
        const QStringList ids =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), pattern})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Mapped is not yet framed: the window manager sets the frame's extents when it frames it.
        if (!ids.isEmpty() && properties(ids.first().toUInt()).contains(QStringLiteral("_NET_FRAME_EXTENTS")))
            return ids.first().toUInt();
        QThread::msleep(50);
    }
    return 0;
}

QMap<QString, QString> XSession::properties(quint32 window)
{
    QMap<QString, QString> result;
    const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window)});
    // For example "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 22, 4" gives the key _NET_FRAME_EXTENTS
    // and the value "1, 1, 22, 4". Lines without a "(type)" are skipped.
    static const QRegularExpression line(QStringLiteral("^([A-Z_a-z]+)\\(([^)]*)\\)\\s*[=:]\\s*(.*)$"));
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            result.insert(m.captured(1), m.captured(3));
    }
    return result;
}

QRect XSession::clientOf(quint32 window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    return QRect(number(info, "Absolute upper-left X"), number(info, "Absolute upper-left Y"),
                 number(info, "Width"), number(info, "Height"));
}

QRect XSession::frameOf(quint32 window)
{
    const QRect client = clientOf(window);
    // left, right, top, bottom
    const QStringList extents =
        properties(window).value(QStringLiteral("_NET_FRAME_EXTENTS")).split(QStringLiteral(", "));
    if (extents.size() != 4)
        return {};
    // With the client at (100,200) 640×480 and extents 1, 1, 22, 4, adjusted(-1,-22,1,4) gives the
    // frame at (99,178) 642×506.
    return client.adjusted(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(), extents[3].toInt());
}

QRect XSession::settledFrameOf(quint32 window)
{
    QRect last = frameOf(window);
    // At most 40 polls 100 ms apart. The frame counts as settled only when two samples agree and
    // at least four intervals have passed; after about 4 s the last sample is returned as it is.
    for (int i = 0; i < 40; ++i) {
        QThread::msleep(100);
        const QRect now = frameOf(window);
        if (now == last && i >= 3)
            return now;
        last = now;
    }
    return last;
}

bool XSession::click(QPoint at)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}
