#include "fileio/filewriting.h"

#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "fileio/posix/pendingfile.h"
#include "fileio/posix/posixfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <optional>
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

// A new file renamed over the old one would be another file: the other names would keep the
// old content, another owner's file would become this user's, a mount could not be replaced.
bool renameKeepsTheFile(const FileHandle& file)
{
    const struct stat& st = file.status();
    return st.st_nlink == 1 && st.st_uid == ::geteuid() && !isMountPoint(file.fd());
}

// False when the folder takes no new file beside the old one, or the new file cannot be given
// everything the old one has (group, mode, ACL, extended attributes); the old file is then
// untouched and no new file is left.
bool replaceByRename(const QString& path, const QByteArray& content, const FileHandle& old)
{
    std::optional<PendingFile> file;
    try {
        file.emplace(path, 0600);
    } catch (const IoError&) {
        return false;
    }
    file->write(content);
    if (!file->carryAttributesOf(old.fd()))
        return false;
    file->commitReplacing();
    return true;
}

// Puts content in place of the existing file at `path`: `byRename(target, old)` renames a new
// file over it where that keeps the file, and says whether it did; otherwise, or when it did
// not, `content()` is written into the file.
template <typename Content, typename Rename>
void intoExisting(const QString& path, const Content& content, const Rename& byRename)
{
    const std::optional<struct stat> found = regularFileAt(path);
    if (!found)
        throw IoError(iocode::AccessDenied); // a link to a missing file: it would be created elsewhere
    // Through a link, the file it leads to is replaced and the link stays.
    const QString target = QFileInfo(path).canonicalFilePath();
    // Opening for writing asks the system whether this process may write the file at all.
    FileHandle file(target, O_WRONLY, *found);
    if (renameKeepsTheFile(file) && byRename(target, file))
        return;
    file.overwrite(content());
    file.close();
}

void overwriteExisting(const QString& path, const QByteArray& content)
{
    intoExisting(
        path, [&] { return content; },
        [&](const QString& target, const FileHandle& old) { return replaceByRename(target, content, old); });
}

// What the name itself is (a link is not followed), or nothing when the name is free.
std::optional<struct stat> entryAt(const QString& path)
{
    struct stat entry
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &entry) == 0)
        return entry;
    if (errno != ENOENT)
        raiseIoError(path);
    return std::nullopt;
}

} // namespace

void writeNewFileWhole(const QString& path, const QByteArray& content)
{
    PendingFile file(path);
    file.write(content);
    file.commitNew();
}

void writeFileWhole(const QString& path, const QByteArray& content)
{
    refuseNameWithNul(path);
    if (entryAt(path))
        overwriteExisting(path, content);
    else
        writeNewFileWhole(path, content);
}

void commitWhole(PendingFile& file)
{
    const QString& path = file.path();
    const std::optional<struct stat> entry = entryAt(path);
    if (!entry)
        return file.commitNew();
    // Renamed onto a link, the file would replace the link, not the file it leads to.
    if (S_ISLNK(entry->st_mode))
        return overwriteExisting(path, file.content());
    intoExisting(
        path, [&] { return file.content(); },
        [&](const QString&, const FileHandle& old) {
            if (!file.carryAttributesOf(old.fd()))
                return false;
            file.commitReplacing();
            return true;
        });
}
