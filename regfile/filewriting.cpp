#include "regfile/filewriting.h"

#include "regfile/ioerrors.h"

#include <QFile>
#include <QSaveFile>
#include <optional>

namespace {

// Replacing a file by renaming would get past its own refusal; opening it for appending asks
// the system without changing a byte.
void checkWritable(const QString& path)
{
    if (!QFile::exists(path))
        return;
    QFile existing(path);
    if (!existing.open(QIODevice::Append))
        raiseIoError(path);
}

// The owner, group and others bits; Qt's "user" flags only say what this process may do.
std::optional<QFile::Permissions> modeOf(const QString& path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    constexpr QFile::Permissions ThisProcess = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    return QFile::permissions(path) & ~ThisProcess;
}

} // namespace

void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& write)
{
    refuseNameWithNul(path);
    checkWritable(path);
    const std::optional<QFile::Permissions> mode = modeOf(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        raiseIoError(path);
    write(file);
    if (!file.flush())
        raiseIoError(path);
    if (!file.commit())
        raiseIoError(path);
    // The new file is created readable by its owner whatever the old one allowed.
    if (mode && modeOf(path) != mode)
        QFile::setPermissions(path, *mode);
}
