#pragma once
#include <QByteArray>
#include <QString>

// Whole-file writing. A new file is written under a temporary name beside it and made durable
// before it takes its name (see PendingFile), so a crash never leaves a part-written file
// under the name, only the temporary file.

// Writes `content` as the whole file at `path`, or raises the platform's I/O error with the
// old file as it was and nothing half-written left behind.
//
// An existing regular file, also one reached through a symbolic link, is replaced by a new one
// renamed over it that keeps its owner, group, mode, ACL and extended attributes. Where a
// rename would change what the file is (another name links it, another user owns it, it is
// mounted on its own, the folder takes no new file, the new file cannot be given all the old
// one has), it is written in place, once room for the whole content is made sure. Anything
// that is not a regular file, and a link that leads nowhere, is refused with "File access
// denied" and left alone; a new file is created only under the name given.
void writeFileWhole(const QString& path, const QByteArray& content);

// Writes `content` as a new file at `path`; a file that is there by the time it is complete
// is kept, and the write refused with NameTakenError ("File access denied").
void writeNewFileWhole(const QString& path, const QByteArray& content);
