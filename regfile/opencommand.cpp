#include "regfile/opencommand.h"

#include "fileio/ioerrors.h"
#include "fileio/posixfile.h"
#include "fileio/sizelimit.h"
#include "form/frolma.h"
#include "regfile/registrationreader.h"

#include <QBuffer>
#include <cerrno>
#include <fcntl.h>

// The whole file, read before any control changes; one byte past the bound tells a file
// that is too large, whatever its size claims.
QByteArray registrationFileBytes(const QString& path)
{
    refuseNameWithNul(path);
    const std::optional<struct stat> found = regularFileAt(path);
    if (!found) {
        errno = ENOENT;
        raiseIoError(path);
    }
    refuseOversized(found->st_size);
    FileHandle file(path, O_RDONLY, *found);
    QByteArray bytes = file.readAtMost(MaxRegistrationBytes + 1);
    refuseOversized(bytes.size());
    file.close();
    return bytes;
}

UnshownLines readRegistrationBytes(QByteArray bytes, TFrOLMA& form)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return readRegistration(in, form);
}

void openRegistrationFile(const QString& path, TFrOLMA& form)
{
    readRegistrationBytes(registrationFileBytes(path), form);
}

void openRegistration(TFrOLMA& form)
{
    TFileDialog& dialog = form.OpenDialog1;
    // The dialog offers the path of the last Open that succeeded, not of one that failed.
    const QString previous = dialog.FileName;
    if (!dialog.Execute())
        return;
    const QString path = dialog.FileName;
    dialog.FileName = previous;
    openRegistrationFile(path, form);
    dialog.FileName = path;
}
