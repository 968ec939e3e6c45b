/*
 * Starts a private X server for a test and reads back what it shows. The constructor picks Xvfb
 * for one screen, or for two monitors writes an xorg.conf for the dummy driver, starts Xorg and
 * arranges its outputs with xrandr. Either server writes its display number to standard output
 * through -displayfd, and a non-empty number is what marks success. screen runs xwd against that
 * display and turns its dump into a QImage, and the destructor ends the server.
 */
#include "support/privatex.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <csignal>
#include <sys/prctl.h>

namespace {

QString xvfb()
{
    // Empty when Xvfb is not on PATH.
    return QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
}

bool dummyDriverInstalled()
{
    // Only this one module path is checked.
    return QFile::exists(QStringLiteral("/usr/lib/xorg/modules/drivers/dummy_drv.so"));
}

// xwd's picture of a 24-bit screen: a header of big-endian 32-bit fields, a colour table of 12
// bytes an entry, then rows of pixels in the server's (little-endian) byte order: 32 bits a
// pixel, or 24 where windows of other visuals show (Qt's window beside the window manager's).
QImage fromXwd(const QByteArray& data)
{
    // 100 bytes cover the first 25 header fields, of which field 19, bytes 76 to 79, is the last
    // one read.
    if (data.size() < 100)
        return {};
    const auto field = [&data](int i) { return qFromBigEndian<quint32>(data.constData() + 4 * i); };
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    // 24 bits give 3 bytes a pixel, 32 give 4.
    const quint32 bytesPerPixel = bitsPerPixel / 8;
    // Pixels follow the header and the colour table: a header of 100 bytes and 256 colours puts
    // them at 100 + 3072 = 3172.
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    // Rejects other depths, rows shorter than their pixels and data too short for every row; the
    // end is summed in 64 bits.
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || bytesPerLine < width * bytesPerPixel ||
        start + qint64(bytesPerLine) * height > data.size())
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uchar*>(data.constData() + start + qint64(y) * bytesPerLine);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        // Each pixel's bytes are taken as blue, green, red; a fourth byte, when there is one, is
        // passed over by the step.
        for (quint32 x = 0; x < width; ++x, in += bytesPerPixel)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

} // namespace

QImage PrivateX::screen() const
{
    QProcess xwd;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    xwd.setProcessEnvironment(env);
    // -root takes the whole screen and -silent drops the bell; unfinished after 10 s, the screen
    // counts as unreadable.
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
    if (!xwd.waitForFinished(10000))
        return {};
    return fromXwd(xwd.readAllStandardOutput());
}

bool PrivateX::isAvailable(Monitors monitors)
{
    // One monitor needs only Xvfb; two need Xorg, xrandr and the dummy driver.
    if (monitors == Monitors::One)
        return !xvfb().isEmpty();
    return !QStandardPaths::findExecutable(QStringLiteral("Xorg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty() && dummyDriverInstalled();
}

PrivateX::PrivateX(QSize screen, Monitors monitors)
{
    // Without the tools m_display stays empty, so isRunning is false and display gives an empty
    // text.
    if (!isAvailable(monitors))
        return;
    if (monitors == Monitors::TwoPrimaryRight) {
        // startXorg may have set the display before an xrandr step failed, so it is cleared to
        // mark the whole setup as failed; the server runs on until the destructor.
        if (!startXorg(screen))
            m_display.clear();
        return;
    }
    // -displayfd: the server takes the first free display number and writes it to the descriptor.
    // Unread, its messages would fill the pipe and stall the server.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -displayfd 1 is the server's standard output, which QProcess reads; -nolisten tcp leaves
    // only local connections. 1024 x 768 gives -screen 0 1024x768x24.
    m_server.start(xvfb(),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted())
        return;
    QByteArray number;
    // Reads until a whole line came or 10 s pass with nothing new; an empty number leaves the
    // display empty.
    while (!number.contains('\n') && m_server.waitForReadyRead(10000))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return;
    m_display = u':' + QString::fromLatin1(number.trimmed());
}

// The dummy driver's first output shows the left monitor; its second is given the same mode,
// put to the right and made the primary one.
bool PrivateX::startXorg(QSize monitor)
{
    // 1024 x 768 gives the mode "1024x768", used for both outputs.
    const QString mode = QStringLiteral("%1x%2").arg(monitor.width()).arg(monitor.height());
    const QString config = m_files.filePath(QStringLiteral("xorg.conf"));
    QFile file(config);
    if (!m_files.isValid() || !file.open(QIODevice::WriteOnly))
        return false;
    // The virtual screen is twice the monitor's width, 2048 x 768 for 1024 x 768, so two monitors
    // fit side by side.
    file.write(QStringLiteral("Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n"
                              "  VideoRam 65536\nEndSection\n"
                              "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n"
                              "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n"
                              "    Virtual %1 %2\n  EndSubSection\nEndSection\n")
                   .arg(monitor.width() * 2)
                   .arg(monitor.height())
                   .toLatin1());
    file.close();
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -noreset keeps the server up after its last client leaves; its log goes into the temporary
    // folder.
    m_server.start(QStringLiteral("Xorg"),
                   {QStringLiteral("-config"), config, QStringLiteral("-logfile"),
                    m_files.filePath(QStringLiteral("xorg.log")), QStringLiteral("-noreset"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                    QStringLiteral("1")});
    if (!m_server.waitForStarted())
        return false;
    QByteArray number;
    // Xorg gets 15 s between reads, more than Xvfb's 10.
    while (!number.contains('\n') && m_server.waitForReadyRead(15000))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return false;
    m_display = u':' + QString::fromLatin1(number.trimmed());
    // Each xrandr call runs against this display; true only for a normal exit with code 0 within
    // 10 s.
    const auto xrandr = [this](const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xrandr"), arguments);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QString left = QStringLiteral("DUMMY0"), right = QStringLiteral("DUMMY1");
    // The mode must be added to DUMMY1 before DUMMY1 can take it, so the order matters; the chain
    // stops at the first failing call.
    return xrandr({QStringLiteral("--output"), left, QStringLiteral("--mode"), mode, QStringLiteral("--pos"),
                   QStringLiteral("0x0")}) &&
           xrandr({QStringLiteral("--addmode"), right, mode}) &&
           xrandr({QStringLiteral("--output"), right, QStringLiteral("--mode"), mode,
                   QStringLiteral("--right-of"), left, QStringLiteral("--primary")});
}

PrivateX::~PrivateX()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // SIGTERM with up to 5 s, then SIGKILL and a final wait.
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished();
}
