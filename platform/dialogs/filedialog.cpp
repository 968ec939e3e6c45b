#include "platform/dialogs/filedialog.h"

#include "fileio/filereading.h"
#include "fileio/platformerror.h"
#include "platform/dialogs/errorbox.h"
#include "platform/windowing/windowframe.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>

namespace {

TFileDialog::Hook& hook()
{
    static TFileDialog::Hook h;
    return h;
}

// Qt's dialog keeps its history and state in a settings file of the user's and reads one of
// the system's; the program has no settings. Pointing both below a file that can be no folder
// leaves the dialog nothing to read and nowhere to write, also for root and without HOME. On
// Windows the native format is the registry, which takes no path: the files' format is used
// there too.
void keepNoSettings()
{
    static const bool done = [] {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        const QString nowhere = QStringLiteral("/dev/null");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, nowhere);
            QSettings::setPath(format, QSettings::SystemScope, nowhere);
        }
        return true;
    }();
    Q_UNUSED(done);
}

// A name longer than the folder takes can be no file there. Qt's dialog ignores Enter on a
// name of more characters than that, without a word, and lets one of more bytes through.
bool nameTooLong(const QString& path)
{
    return nameTooLongForFolder(path);
}

// Refuses such a name with the platform's error and stays open for another.
class NameCheckingDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && nameTooLong(chosen.constFirst())) {
            errorbox::show(IoError::messageFor(iocode::PathNotFound));
            return;
        }
        QFileDialog::accept();
    }
};

// The dialog belongs to the program's window (see messagebox.cpp).
std::optional<QString> runRealDialog(const TFileDialog& d)
{
    keepNoSettings();
    const QPointer<QFileDialog> owned = new NameCheckingDialog(windowframe::owner(), d.Title);
    const auto cleanUp = qScopeGuard([&owned] { delete owned.data(); });
    QFileDialog& dialog = *owned;
    windowframe::keepNormalState(&dialog);
    // Qt's own dialog honours every setting below on every desktop; the native ones do not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(d.mode() == TFileDialog::Mode::Save ? QFileDialog::AcceptSave
                                                             : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(d.nameFilter());
    dialog.setDefaultSuffix(d.defaultSuffix());
    if (!d.FileName.isEmpty()) {
        const QFileInfo proposed(d.FileName);
        if (proposed.isAbsolute())
            dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (!windowframe::runModal(&dialog) || dialog.result() != QDialog::Accepted ||
        dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString TFileDialog::nameFilter() const
{
    return Filter.section(u'|', 0, 0);
}

QString TFileDialog::defaultSuffix() const
{
    QString suffix = DefaultExt;
    if (suffix.startsWith(QStringLiteral("*.")))
        suffix.remove(0, 2);
    else if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    return suffix;
}

bool TFileDialog::Execute()
{
    const std::optional<QString> chosen = hook() ? hook()(*this) : runRealDialog(*this);
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}

void TFileDialog::setHook(Hook h)
{
    hook() = std::move(h);
}
