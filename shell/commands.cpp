// The command bar and the template button hand their work to the subsystems that own it.
#include "shell/commands.h"

#include "form/frolma.h"
#include "platform/dialogs/handlerguard.h"
#include "platform/text/entryroom.h"
#include "print/printcommand.h"
#include "regfile/opencommand.h"
#include "regfile/registrationwriter.h"
#include "regfile/savecommand.h"
#include "regfile/sizelimit.h"

namespace {

// The limits connectCommands was given, kept with the form whose handlers keep to them.
class KeptLimits : public QObject
{
public:
    KeptLimits(QObject* form, CommandLimits limits) : QObject(form), limits(limits) { setObjectName(name()); }
    static QString name() { return QStringLiteral("commands::KeptLimits"); }
    static CommandLimits of(const QObject& form)
    {
        const auto* kept =
            static_cast<const KeptLimits*>(form.findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
        return kept ? kept->limits : CommandLimits{};
    }
    const CommandLimits limits;
};

} // namespace

void connectCommands(TFrOLMA& form, CommandLimits limits)
{
    new KeptLimits(&form, limits);
    TFrOLMA* f = &form;
    QObject::connect(f->SBSave, &QAbstractButton::clicked, f, guarded(f, &TFrOLMA::SBSaveClick, f->SBSave));
    QObject::connect(f->SBOpen, &QAbstractButton::clicked, f, guarded(f, &TFrOLMA::SBOpenClick, f->SBOpen));
    QObject::connect(f->SBPrint, &QAbstractButton::clicked, f,
                     guarded(f, &TFrOLMA::SBPrintClick, f->SBPrint));
    QObject::connect(f->SBTemplateInfo, &QAbstractButton::clicked, f,
                     guarded(f, &TFrOLMA::SBTemplateInfoClick, f->SBTemplateInfo));
    // Nothing the user enters makes the registration larger than Save writes.
    entryroom::setMeasure(
        f, [f] { return registrationSize(*f); }, MaxRegistrationBytes);
}

void TFrOLMA::SBSaveClick(QObject*)
{
    saveRegistration(*this);
}

void TFrOLMA::SBOpenClick(QObject*)
{
    openRegistration(*this);
}

void TFrOLMA::SBPrintClick(QObject*)
{
    printForm(*this, KeptLimits::of(*this).printPatience);
}

void TFrOLMA::SBTemplateInfoClick(QObject*)
{
    showTemplateNotice();
}
