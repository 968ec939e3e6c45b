#pragma once
#include <QByteArray>
#include <QString>

// Writes `content` as the whole file at `path`, or raises the platform's I/O error with the
// old file as it was and nothing half-written left behind.
//
// An existing regular file, also one reached through a symbolic link, is replaced by a new one
// renamed over it, keeping its mode. Where a rename would change what the file is (another
// name links it, another user or group owns it, it is mounted on its own, the folder takes no
// new file or no longer name), it is written in place, once room for the whole content is
// made sure. Anything that is not a regular file, and a link that leads nowhere, is refused
// with "File access denied" and left alone; a new file is created only under the name given.
void writeFileWhole(const QString& path, const QByteArray& content);
