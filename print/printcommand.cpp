#include "print/printcommand.h"

#include "form/frolma.h"
#include "platform/messagebox.h"
#include "print/formprinting.h"
#include "print/inputdrop.h"
#include "print/scopedhide.h"

#include <QScopedValueRollback>

namespace {
bool printing = false;
}

void printForm(TFrOLMA& form)
{
    // One Print, one job: the window keeps running while the job is handed over.
    if (printing)
        return;
    const QScopedValueRollback busy(printing, true);
    // The buttons do not belong on paper; without the command bar the filler band reaches the
    // bottom edge.
    const ScopedHide buttons{form.PMenu, form.SBTemplateInfo};
    const ScopedInputDrop clicksWhileHidden{form.PMenu, form.SBTemplateInfo};
    printClientArea(form);
}

void showTemplateNotice()
{
    messagebox::information(QStringLiteral(
        "Abstracts not exceeding one A4 page written using Times New Roman (size 12, single spaced) must "
        "be sent by March 31, 2005, either via e-mail or on the diskette. Please use MSWord format. You "
        "can take abstract template.doc from OLMA 2005 web pages"));
}
