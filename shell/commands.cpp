// The command bar and the template button hand their work to the subsystems that own it.
#include "shell/commands.h"

#include "fileio/sizelimit.h"
#include "form/frolma.h"
#include "platform/entryroom.h"
#include "platform/handlerguard.h"
#include "print/printcommand.h"
#include "regfile/opencommand.h"
#include "regfile/registrationwriter.h"
#include "regfile/savecommand.h"

void connectCommands(TFrOLMA& form)
{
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
    printForm(*this);
}

void TFrOLMA::SBTemplateInfoClick(QObject*)
{
    showTemplateNotice();
}
