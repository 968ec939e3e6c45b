#include "fileio/filereading.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/windows/winfile.h"

#include <QFileInfo>
#include <windows.h>

QByteArray readRegularFile(const QString& path, qint64 bound)
{
    refuseNameWithNul(path);
    // Others may go on reading and writing the file; a folder is refused by the system itself
    // with "File access denied".
    WinHandle file(::CreateFileW(nativePath(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        raiseLastError();
    // A device or a pipe ("CON", "\\.\pipe\...") is no file: reading it could wait for ever.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw IoError(iocode::AccessDenied);
    // One byte past the bound tells a file that is too large, whatever its size claims.
    const qint64 limit = bound + 1;
    QByteArray bytes;
    for (;;) {
        const qsizetype chunk = qsizetype(std::min<qint64>(limit - bytes.size(), 64 * 1024));
        if (chunk <= 0)
            break;
        const qsizetype start = bytes.size();
        bytes.resize(start + chunk);
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + start, DWORD(chunk), &got, nullptr))
            raiseLastError();
        bytes.resize(start + qsizetype(got));
        if (got == 0)
            break;
    }
    if (bytes.size() > bound)
        throw IoError(iocode::FileTooLarge);
    file.close();
    return bytes;
}

bool nameTooLongForFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return false;
    DWORD longest = 0;
    const std::wstring root = nativePath(info.absolutePath().left(3)); // "C:/"
    if (!::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) ||
        longest == 0)
        longest = 255;
    return info.fileName().size() > qsizetype(longest);
}
