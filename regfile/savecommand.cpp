/*
 * Save runs in a fixed order: the form checks, then the whole file is built in memory, then the
 * name notice, the dialog, the overwrite question, and the write. Building the bytes before any
 * dialog means an oversized registration raises before the user is asked anything. The dialog's
 * file name and title are rebuilt from the current names on every Save.
 */
#include "regfile/savecommand.h"

#include "fileio/filewriting.h"
#include "form/frolma.h"
#include "platform/dialogs/messagebox.h"
#include "regfile/filename.h"
#include "regfile/registrationwriter.h"
#include "regfile/savechecks.h"
#include "regfile/sizelimit.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

QString nameNotice(const TFrOLMA& form)
{
    // The notice names the file that registrationName gives for the current last and first names,
    // followed by ".txe".
    return QStringLiteral(" DO NOT change name of the file: \"") +
           registrationName(form.ELastName->text(), form.EFirstName->text()) +
           QStringLiteral(".txe\" Send it to us directly");
}

void prepareDialog(TFrOLMA& form)
{
    const QString last = form.ELastName->text();
    const QString first = form.EFirstName->text();
    form.SaveDialog1.FileName = proposedFileName(last, first);
    form.SaveDialog1.Title =
        QStringLiteral("Saving ") + last + u' ' + first + QStringLiteral(" OLMA 2005 Registration File");
}

// The whole file in memory, before anything is asked or written.
QByteArray registrationFile(const TFrOLMA& form)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writeRegistration(form, out);
    // Throws IoError(FileTooLarge) past 1 MiB, before the notice or the dialog appears.
    refuseOversized(out.size());
    return out.data();
}

// Asked whenever the file is there, also when it cannot be read.
bool mayWrite(const QString& path)
{
    // The question is asked only when the path exists; a missing path is written without asking.
    return !QFileInfo::exists(path) || messagebox::askYes(QStringLiteral("File exists overwrite?"));
}

} // namespace

void saveRegistration(TFrOLMA& form)
{
    if (const QString refusal = saveRefusal(form); !refusal.isEmpty()) {
        messagebox::error(refusal);
        return;
    }
    const QByteArray content = registrationFile(form);
    messagebox::information(nameNotice(form));
    prepareDialog(form);
    // The name that was offered is kept so that pathToSave receives it together with the user's
    // choice.
    const QString proposed = form.SaveDialog1.FileName;
    if (!form.SaveDialog1.Execute())
        return;
    const QString path = pathToSave(form.SaveDialog1.FileName, proposed);
    if (!mayWrite(path))
        return;
    writeFileWhole(path, content);
}
