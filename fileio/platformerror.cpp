#include "fileio/platformerror.h"

#include <QDir>

PlatformError::PlatformError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

IoError::IoError(int code) : PlatformError(messageFor(code)), m_code(code) {}

IoError::IoError(int code, const QString& more)
    : PlatformError(messageFor(code) + QStringLiteral(". ") + more), m_code(code)
{
}

BackupKeptError::BackupKeptError(int code, const QString& backup)
    : IoError(code, QStringLiteral("The file is not as it was: its old content is kept in \"%1\".")
                        .arg(QDir::toNativeSeparators(backup)))
{
}

QString IoError::messageFor(int code)
{
    switch (code) {
    case iocode::FileNotFound:
        return QStringLiteral("File not found");
    case iocode::PathNotFound:
        return QStringLiteral("Invalid filename");
    case iocode::TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case iocode::AccessDenied:
        return QStringLiteral("File access denied");
    case iocode::FileTooLarge:
        return QStringLiteral("File too large");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}
