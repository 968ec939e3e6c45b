#pragma once
#include <QByteArray>
#include <QString>

// Reads the whole regular file at `path`, also one reached through a symbolic link, without
// waiting on what is no regular file: a FIFO, a device, a socket or a folder is refused with
// "File access denied" and left alone. A file of more than `bound` bytes raises "File too large",
// whatever its size claims; any other failure raises the platform's I/O error.
QByteArray readRegularFile(const QString& path, qint64 bound);

// True when the file name of `path` is longer than its folder can hold, so that no such file can
// be there. An existing file's name is never too long.
bool nameTooLongForFolder(const QString& path);
