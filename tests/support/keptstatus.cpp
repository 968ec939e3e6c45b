/*
 * Reads and sets the file properties that a file taking another's place must keep. keptStatus
 * lists the mode in octal, owner, group and link count from lstat. It then adds each extended
 * attribute as its name and hex value, sorted so the order on disk does not matter. The with*
 * helpers give a file a known mode plus an attribute or an ACL through the system's tools.
 */
#include "support/keptstatus.h"

#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

QByteArray name(const QString& path)
{
    return QFile::encodeName(path);
}

QStringList attributes(const QString& path)
{
    // Buffers of 64 KiB. The names come back separated by NUL bytes, and a failure (-1) truncates
    // the list to nothing.
    QByteArray list(64 * 1024, '\0');
    const ssize_t size = ::llistxattr(name(path).constData(), list.data(), size_t(list.size()));
    list.truncate(qMax<ssize_t>(size, 0));
    QStringList found;
    for (const QByteArray& attribute : list.split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(64 * 1024, '\0');
        const ssize_t n =
            ::lgetxattr(name(path).constData(), attribute.constData(), value.data(), size_t(value.size()));
        // Values in hex, since they may be binary; a failed read gives an empty value.
        found << QString::fromLatin1(attribute + '=' + value.left(qMax<ssize_t>(n, 0)).toHex());
    }
    found.sort();
    return found;
}

} // namespace

QStringList keptStatus(const QString& path)
{
    struct stat st
    {
    };
    // lstat reports a symlink itself rather than its target. A missing file gives a single entry
    // unlike any real status.
    if (::lstat(name(path).constData(), &st) != 0)
        return {QStringLiteral("no file")};
    return QStringList{QStringLiteral("mode=%1").arg(st.st_mode, 0, 8),
                       QStringLiteral("owner=%1").arg(st.st_uid), QStringLiteral("group=%1").arg(st.st_gid),
                       QStringLiteral("names=%1").arg(st.st_nlink)} +
           attributes(path);
}

bool runTool(const QString& program, const QStringList& arguments)
{
    // execute returns -2 when the program cannot start and -1 when it crashes, so only a zero exit
    // code counts as success.
    return QProcess::execute(program, arguments) == 0;
}

bool withAttribute(const QString& path)
{
    // chmod comes first and the tool runs only if it succeeded, so the mode is known before the
    // attribute is set.
    return ::chmod(name(path).constData(), 0640) == 0 &&
           runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.x"),
                                                QStringLiteral("-v"), QStringLiteral("kept"), path});
}

bool withAcl(const QString& path)
{
    return ::chmod(name(path).constData(), 0640) == 0 &&
           runTool(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:1234:rw-"), path});
}
