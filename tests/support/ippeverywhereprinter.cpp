/*
 * Starts a private dbus-daemon on a socket in a temporary folder, then ippeveprinter. The printer
 * is told that bus through DBUS_SYSTEM_BUS_ADDRESS, listens on a free loopback port and spools
 * what it receives into the folder. The constructor takes the steps in order and records the first
 * failure; the printer starts only once the bus socket exists. The destructor stops the printer
 * before the bus. Each child has its output sent to the null device and gets SIGTERM when its
 * parent ends.
 */
#include "support/ippeverywhereprinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A system bus that lets its one client do anything.
const char BusConfiguration[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <allow user="*"/>
  </policy>
</busconfig>
)";

// Its chatter about each request stays out of the test's output.
void diesWithTheTest(QProcess& process)
{
    // Runs in the child between fork and exec, so the death signal is set on the bus or printer
    // process itself.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

sockaddr_in loopback(quint16 port)
{
    // Zeroed first; the address and port go in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A port nobody listens on now, as the system picks one.
quint16 freePort()
{
    // Binding port 0 lets the kernel choose. The probe is closed before ippeveprinter binds, so
    // another process may take the port in between; startPrinter tries again for that. Returns 0
    // when any step fails.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    const bool bound = probe >= 0 &&
                       ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (probe >= 0)
        ::close(probe);
    return bound ? ntohs(address.sin_port) : 0;
}

bool isListening(quint16 port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    // A successful connect means something accepts on the port, the sign that the printer is
    // ready.
    const bool connected =
        probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0)
        ::close(probe);
    return connected;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, then SIGKILL after 5 s, then up to 5 s more to reap the process.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
} // namespace

IppEverywherePrinter::IppEverywherePrinter()
{
    // The printer is started only after the bus, since it needs that bus to run.
    if (!m_dir.isValid())
        m_failure = QStringLiteral("no temporary folder");
    else if (startBus())
        startPrinter();
}

IppEverywherePrinter::~IppEverywherePrinter()
{
    stop(m_printer);
    stop(m_bus);
}

bool IppEverywherePrinter::startBus()
{
    QFile configuration(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!configuration.open(QIODevice::WriteOnly) ||
        configuration.write(QString::fromLatin1(BusConfiguration).arg(m_dir.path()).toUtf8()) < 0) {
        m_failure = QStringLiteral("the bus configuration could not be written");
        return false;
    }
    configuration.close();
    diesWithTheTest(m_bus);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--nofork"), QStringLiteral("--config-file=") + configuration.fileName()});
    m_bus.waitForStarted(5000);
    const QDeadlineTimer deadline(10000);
    // Waits up to 10 s for the socket file, stopping early when the daemon exits.
    while (m_bus.state() != QProcess::NotRunning && !deadline.hasExpired() &&
           !QFileInfo::exists(m_dir.filePath(QStringLiteral("bus"))))
        QThread::msleep(20);
    // Checked again after the loop, which also ends on the deadline or when the daemon exits.
    if (!QFileInfo::exists(m_dir.filePath(QStringLiteral("bus"))) || m_bus.state() != QProcess::Running) {
        m_failure = QStringLiteral("dbus-daemon (package dbus-daemon) did not start");
        return false;
    }
    return true;
}

bool IppEverywherePrinter::startPrinter()
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("spool")));
    // A port taken meanwhile by another test is tried again with another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A fresh port for each attempt; a failed attempt's process has been stopped before the
        // next one starts.
        m_port = freePort();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus")));
        m_printer.setProcessEnvironment(environment);
        diesWithTheTest(m_printer);
        // The spool folder given with -d is where documents() later looks for PDF files.
        m_printer.start(QStringLiteral("ippeveprinter"),
                        {QStringLiteral("-r"), QStringLiteral("off"), QStringLiteral("-n"),
                         QStringLiteral("localhost"), QStringLiteral("-p"), QString::number(m_port),
                         QStringLiteral("-d"), m_dir.filePath(QStringLiteral("spool")), QStringLiteral("-k"),
                         QStringLiteral("-f"), QStringLiteral("application/pdf"), QStringLiteral("Eve")});
        m_printer.waitForStarted(5000);
        const QDeadlineTimer deadline(10000);
        // Ready means the port accepts a connection within 10 s; the loop also ends when the
        // process exits.
        while (m_printer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            if (isListening(m_port))
                return true;
            QThread::msleep(50);
        }
        stop(m_printer);
    }
    // Reached after five attempts have all failed.
    m_failure = QStringLiteral("ippeveprinter (package cups-ipp-utils) did not start");
    return false;
}

bool IppEverywherePrinter::isRunning() const
{
    return m_printer.state() == QProcess::Running;
}

QString IppEverywherePrinter::uri() const
{
    // Built from m_port even when startup failed, in which case the port is 0.
    return QStringLiteral("ipp://localhost:%1/ipp/print").arg(m_port);
}

QStringList IppEverywherePrinter::documents() const
{
    QStringList documents;
    const QDir spool(m_dir.filePath(QStringLiteral("spool")));
    // QDir::Time sorts newest first, and Reversed turns that into oldest first.
    for (const QFileInfo& file :
         spool.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
        documents.append(file.filePath());
    return documents;
}
