// The command bar and the template button hand their work to the subsystems that own it.
#include "form/frolma.h"

#include "print/printcommand.h"
#include "regfile/opencommand.h"
#include "regfile/savecommand.h"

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
