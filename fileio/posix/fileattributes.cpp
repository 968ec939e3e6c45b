#include "fileio/posix/fileattributes.h"

#include <QByteArray>
#include <QByteArrayList>
#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The names of the file's extended attributes, its ACL ("system.posix_acl_access") among
// them; nothing where the file system keeps none. False when they cannot be listed.
bool attributeNames(int fd, QByteArrayList& names)
{
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t got = ::flistxattr(fd, list.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue; // grew meanwhile
        if (got < 0)
            return false;
        list.truncate(got);
        if (list.endsWith('\0'))
            list.chop(1);
        if (!list.isEmpty())
            names = list.split('\0');
        return true;
    }
}

bool attributeValue(int fd, const QByteArray& name, QByteArray& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        value.truncate(got);
        return true;
    }
}

// Makes the attributes of `to` those of `from`: a new file may have been given some of its
// own, such as the folder's default ACL.
bool carryExtendedAttributes(int from, int to)
{
    QByteArrayList wanted, present;
    if (!attributeNames(from, wanted) || !attributeNames(to, present))
        return false;
    for (const QByteArray& name : present) {
        if (!wanted.contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    }
    QByteArray value;
    for (const QByteArray& name : wanted) {
        if (!attributeValue(from, name, value) ||
            ::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool carryFileAttributes(int from, int to)
{
    struct stat want
    {
    };
    if (::fstat(from, &want) != 0)
        return false;
    // The owner first: a change of owner clears the set-ID bits that the mode then restores.
    if (::fchown(to, want.st_uid, want.st_gid) != 0 || !carryExtendedAttributes(from, to) ||
        ::fchmod(to, want.st_mode & 07777) != 0)
        return false;
    struct stat got
    {
    };
    return ::fstat(to, &got) == 0 && got.st_uid == want.st_uid && got.st_gid == want.st_gid &&
           (got.st_mode & 07777) == (want.st_mode & 07777);
}
