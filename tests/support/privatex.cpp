#include "support/privatex.h"

#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>

namespace {

QString xvfb()
{
    return QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
}

} // namespace

bool PrivateX::isAvailable()
{
    return !xvfb().isEmpty();
}

PrivateX::PrivateX(QSize screen)
{
    if (!isAvailable())
        return;
    // -displayfd: the server takes the first free display number and writes it to the descriptor.
    // Unread, its messages would fill the pipe and stall the server.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_server.start(xvfb(),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted())
        return;
    QByteArray number;
    while (!number.contains('\n') && m_server.waitForReadyRead(10000))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return;
    m_display = u':' + QString::fromLatin1(number.trimmed());
}

PrivateX::~PrivateX()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished();
}
