/*
 * Reads a regular file whole under a size bound: the size it claims is refused before opening,
 * then at most bound + 1 bytes are read, so a file that grew or misstated its size is still
 * caught. With bound 100, a 101st byte read raises "File too large".
 */
#include "fileio/filereading.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/posix/posixfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

void refuseOver(qint64 bytes, qint64 bound)
{
    if (bytes > bound)
        throw IoError(iocode::FileTooLarge);
}

} // namespace

// One byte past the bound tells a file that is too large, whatever its size claims.
QByteArray readRegularFile(const QString& path, qint64 bound)
{
    refuseNameWithNul(path);
    const std::optional<struct stat> found = regularFileAt(path);
    if (!found) {
        errno = ENOENT;
        raiseIoError(path);
    }
    refuseOver(found->st_size, bound);
    FileHandle file(path, O_RDONLY, *found);
    QByteArray bytes = file.readAtMost(bound + 1);
    refuseOver(bytes.size(), bound);
    file.close();
    return bytes;
}

bool nameTooLongForFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return false;
    // Where the folder states no limit, 255 bytes are taken as the longest name.
    const long longest = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    return QFile::encodeName(info.fileName()).size() > (longest > 0 ? longest : 255);
}
