#pragma once
#include <QString>

class QIODevice;

// Raises the platform's I/O error for the file operation on `path` that has just failed.
// Called straight after the failing call, while errno still says why.
[[noreturn]] void raiseIoError(const QString& path);
// The same for a failed read or write on a device; a file device names its own path.
[[noreturn]] void raiseIoError(const QIODevice& device);

// Qt cuts a file name at a NUL and would reach another file; such a name is refused as the
// system refuses a name it cannot hold.
void refuseNameWithNul(const QString& path);
