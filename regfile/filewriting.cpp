#include "regfile/filewriting.h"

#include "platform/platformerror.h"
#include "regfile/ioerrors.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Replacing a file by renaming would get past its own refusal; opening it for appending asks
// the system without changing a byte.
void checkWritable(const QString& path)
{
    if (!QFile::exists(path))
        return;
    QFile existing(path);
    if (!existing.open(QIODevice::Append))
        raiseIoError(path);
}

} // namespace

void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& write)
{
    // Qt would quietly cut the name at the NUL and write another file.
    if (path.contains(QChar(u'\0')))
        throw IoError(iocode::InvalidName);
    checkWritable(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        raiseIoError(path);
    write(file);
    if (!file.flush())
        raiseIoError(path);
    if (!file.commit())
        raiseIoError(path);
}
