#include "print/formprinting.h"

#include "print/pdfpage.h"
#include "print/printererror.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

// On Windows the page goes to the default printer through Qt's Windows printing (GDI): the
// spooler on this machine takes the job without waiting on the printer, and what becomes of it
// there is the spooler's to show, so there is no answer to wait for. The page is drawn as the PDF page
// elsewhere is: the form at its physical size at the top-left corner of the printable area, on the printer's
// own paper, shrunk only where the paper is smaller.
JobOutcome printRecordedForm(const QPicture& form, std::chrono::milliseconds,
                             const std::atomic_bool& abandoned)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrinterError::noDefaultPrinter();
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString());
    printer.setPageSize(info.defaultPageSize());
    if (abandoned)
        return {};
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrinterError::invalidPrinter();
    painter.setRenderHint(QPainter::LosslessImageRendering);
    drawWindowOnPage(painter, form);
    if (!painter.end())
        throw PrinterError::invalidPrinter();
    JobOutcome outcome;
    outcome.printer = info.printerName();
    return outcome;
}
