#include "regfile/opencommand.h"

#include "fileio/filereading.h"
#include "form/frolma.h"
#include "regfile/registrationreader.h"
#include "regfile/sizelimit.h"

#include <QBuffer>

// The whole file, read before any control changes.
QByteArray registrationFileBytes(const QString& path)
{
    return readRegularFile(path, MaxRegistrationBytes);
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
