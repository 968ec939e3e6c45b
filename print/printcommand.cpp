#include "print/printcommand.h"

#include "form/frolma.h"
#include "platform/messagebox.h"
#include "print/formprinting.h"
#include "print/inputdrop.h"
#include "print/scopedhide.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVariant>

namespace {
bool printing = false;
const char LastPrintEnd[] = "olmaLastPrintEnd";

// A click closer to the end of the window's last print than a double-click is that click's
// second half or a bounce: the window kept running while the job was handed over, so the bar
// may be back before the mouse button has settled.
bool isTailOfLastClick(const QWidget& window)
{
    const QVariant end = window.property(LastPrintEnd);
    return end.isValid() &&
           QDeadlineTimer::current().deadline() - end.toLongLong() < QApplication::doubleClickInterval();
}
} // namespace

void printForm(TFrOLMA& form)
{
    // One Print, one job.
    if (printing || isTailOfLastClick(form))
        return;
    const QScopedValueRollback busy(printing, true);
    const auto ended =
        qScopeGuard([&form] { form.setProperty(LastPrintEnd, QDeadlineTimer::current().deadline()); });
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
