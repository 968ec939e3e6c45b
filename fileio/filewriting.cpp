#include "fileio/filewriting.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/posixfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isMountPoint(int fd)
{
    struct statx st
    {
    };
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) != 0)
        return false;
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// The new file is written under the name with a temporary suffix before it is renamed.
bool roomForTemporaryName(const QString& path)
{
    constexpr qsizetype SuffixBytes = 16; // Qt's own suffix takes 7
    const QFileInfo info(path);
    const long longest = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    return QFile::encodeName(info.fileName()).size() + SuffixBytes <= (longest > 0 ? longest : 255);
}

// A new file renamed over the old one would be another file: the other names would keep the
// old content, the owner would change, a mount could not be replaced at all.
bool renameKeepsTheFile(const QString& path, const FileHandle& file)
{
    const struct stat& st = file.status();
    return st.st_nlink == 1 && st.st_uid == ::geteuid() && st.st_gid == ::getegid() &&
           !isMountPoint(file.fd()) && roomForTemporaryName(path);
}

// False when the folder takes no new file beside the old one; the old file is then untouched.
bool replaceByRename(const QString& path, const QByteArray& content, mode_t mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size() || !file.flush())
        raiseIoError(path);
    if (!file.commit())
        raiseIoError(path);
    // The new file is created readable by its owner whatever the old one allowed.
    if (::chmod(QFile::encodeName(path).constData(), mode & 0777) != 0)
        raiseIoError(path);
    return true;
}

void overwriteExisting(const QString& path, const QByteArray& content)
{
    const std::optional<struct stat> found = regularFileAt(path);
    if (!found)
        throw IoError(iocode::AccessDenied); // a link to a missing file: it would be created elsewhere
    // Through a link, the file it leads to is replaced and the link stays.
    const QString target = QFileInfo(path).canonicalFilePath();
    // Opening for writing asks the system whether this process may write the file at all.
    FileHandle file(target, O_WRONLY, *found);
    if (renameKeepsTheFile(target, file) && replaceByRename(target, content, found->st_mode))
        return;
    file.overwrite(content);
    file.close();
}

void createNew(const QString& path, const QByteArray& content)
{
    FileHandle file(path);
    try {
        file.overwrite(content);
        file.close();
    } catch (...) {
        ::unlink(QFile::encodeName(path).constData());
        throw;
    }
}

} // namespace

void writeFileWhole(const QString& path, const QByteArray& content)
{
    refuseNameWithNul(path);
    struct stat link
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &link) == 0)
        overwriteExisting(path, content);
    else if (errno == ENOENT)
        createNew(path, content);
    else
        raiseIoError(path);
}
