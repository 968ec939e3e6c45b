#include "regfile/opencommand.h"

#include "form/frolma.h"
#include "regfile/ioerrors.h"
#include "regfile/registrationreader.h"

#include <QFile>

void openRegistrationFile(const QString& path, TFrOLMA& form)
{
    refuseNameWithNul(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        raiseIoError(path);
    readRegistration(file, form);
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
