#pragma once
#include <QByteArray>
#include <QString>

// The whole of the regular file at `path`, read through the system's own calls, so that a FIFO,
// a device or a folder under the name is refused ("File access denied") without waiting on it.
// A missing file or folder, a refused read and the rest raise the platform's I/O error; a file
// of more than `bound` bytes raises "File too large", after at most `bound` + 1 bytes are read.
QByteArray readRegularFile(const QString& path, qint64 bound);
