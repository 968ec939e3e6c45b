#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// An error raised by the platform layer. It ends the handler that meets it; the handler's
// guard shows its message in the application's error box.
class PlatformError : public std::exception
{
public:
    explicit PlatformError(QString message);
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file could not be opened, created, written, read or closed. The code follows the
// Windows numbering the registration program has always reported.
class IoError : public PlatformError
{
public:
    explicit IoError(int code);
    // The error of `code` with more to say after its message.
    IoError(int code, const QString& more);
    int code() const noexcept { return m_code; }

    static QString messageFor(int code);
    // Maps a POSIX errno met on `path` onto the codes above.
    static int codeForErrno(int err, const QString& path);
    // The error for the errno the last failed file operation on `path` left behind.
    [[nodiscard]] static IoError fromErrno(int err, const QString& path);

private:
    int m_code;
};

namespace iocode {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int NotEnoughMemory = 8;
inline constexpr int SharingViolation = 32;
inline constexpr int NotSupported = 50;
inline constexpr int DeviceGone = 55;
inline constexpr int NetworkError = 59;
inline constexpr int FileExists = 80;
inline constexpr int DiskFull = 112;
inline constexpr int InvalidName = 123;
inline constexpr int FileTooLarge = 223;
inline constexpr int DeviceError = 1117;
} // namespace iocode

// A new file was refused its name because another file took the name after it was found
// free; that file is kept. To the window's user it is the refused access it amounts to.
class NameTakenError : public IoError
{
public:
    NameTakenError() : IoError(iocode::AccessDenied) {}
};

// A file written in place could not be given its old content back after a failed write; the
// old content stays in the backup named.
class BackupKeptError : public IoError
{
public:
    BackupKeptError(int code, const QString& backup);
};
