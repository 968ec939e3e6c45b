/*
 * Tells a folder that went away or was swapped apart from a name the file system refuses, after
 * creating a file failed with ENOENT or EPERM. folderOf records the folder's device and inode when
 * creation begins. raiseNameRefusal compares that record with the folder as it is now, then probes
 * the folder with a throwaway file of a plain name.
 */
#include "fileio/posix/namerefusal.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFolder(const FolderIdentity& a, const FolderIdentity& b)
{
    return a.device == b.device && a.inode == b.inode;
}

// Eight capital letters: a name every file system holds, FAT's oldest form among them.
QString plainName()
{
    QString name;
    for (int i = 0; i < 8; ++i)
        name += QChar(u'A' + QRandomGenerator::global()->bounded(26));
    return name;
}

// Whether the folder takes a new file of a plain name; the file tried is removed at once.
bool takesPlainName(const QString& folder)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QByteArray probe = QFile::encodeName(folder + u'/' + plainName());
        // O_EXCL makes a random name already in use fail with EEXIST, so no existing file is
        // opened. O_NOFOLLOW keeps a link at that name from being followed.
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

FolderIdentity folderOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return {};
    return {st.st_dev, st.st_ino, true};
}

void raiseNameRefusal(int err, const QString& path, const FolderIdentity& begunIn)
{
    if (err == ENOENT || err == EPERM) {
        const FolderIdentity now = folderOf(path);
        // This check needs both identities. When the folder cannot be looked at now, both checks
        // are skipped.
        if (now.known && begunIn.known && !sameFolder(now, begunIn))
            throw IoError(iocode::PathNotFound);
        if (now.known && takesPlainName(QFileInfo(path).absolutePath()))
            throw IoError(iocode::InvalidName);
    }
    // The probes above may have overwritten errno, and raiseIoError reads the failure from it.
    errno = err;
    raiseIoError(path);
}
