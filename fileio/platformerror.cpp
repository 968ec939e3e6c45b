/*
 * Builds each error's message once: m_message is declared before m_utf8, so the UTF-8 copy that
 * what() points into is made from the moved-in text. IoError turns its code into a fixed text, and
 * any unlisted code reads "I/O error" with its number.
 */
#include "fileio/platformerror.h"

PlatformError::PlatformError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

IoError::IoError(int code) : PlatformError(messageFor(code)), m_code(code) {}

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
