#include "print/printcommand.h"

#include "form/frolma.h"
#include "platform/dialogs/messagebox.h"
#include "print/formprinting.h"
#include "print/inputdrop.h"
#include "print/printjob.h"
#include "print/scopedhide.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPicture>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVariant>

#include <exception>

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

// The buttons do not belong on paper; without the command bar the filler band reaches the
// bottom edge.
ScopedHide buttonsOffPaper(TFrOLMA& form)
{
    return ScopedHide{form.PMenu, form.SBTemplateInfo};
}
} // namespace

void printForm(TFrOLMA& form, std::chrono::milliseconds patience)
{
    // One Print, one job.
    if (printing || isTailOfLastClick(form))
        return;
    const QScopedValueRollback busy(printing, true);
    // The window goes on taking events while the page is handed over: closed, it is deleted
    // as the program made it, so from here on it is reached only through this pointer.
    const QPointer<TFrOLMA> window(&form);
    std::exception_ptr failure;
    JobOutcome outcome;
    {
        const ScopedHide buttons = buttonsOffPaper(form);
        ScopedInputDrop clicksWhileHidden{form.PMenu, form.SBTemplateInfo};
        try {
            outcome = printClientArea(form, patience);
        } catch (...) {
            failure = std::current_exception();
        }
        // A closed window has no input left to drop, and its deletion must wait for the loop
        // that runs this handler.
        if (window && window->isVisible())
            clicksWhileHidden.dropQueuedInput();
    }
    if (window)
        window->setProperty(LastPrintEnd, QDeadlineTimer::current().deadline());
    if (failure)
        std::rethrow_exception(failure);
    if (window && outcome.state == JobOutcome::State::QueueStopped)
        messagebox::information(
            queueStoppedNotice(outcome, QStringLiteral("The page waits in its queue and prints")));
}

QPicture formOnPaper(TFrOLMA& form)
{
    const ScopedHide buttons = buttonsOffPaper(form);
    return recordedForm(form);
}

void showTemplateNotice()
{
    messagebox::information(QStringLiteral(
        "Abstracts not exceeding one A4 page written using Times New Roman (size 12, single spaced) must "
        "be sent by March 31, 2005, either via e-mail or on the diskette. Please use MSWord format. You "
        "can take abstract template.doc from OLMA 2005 web pages"));
}
