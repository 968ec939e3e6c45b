#include "print/cups/pdfprinting.h"
#include "print/cups/schedulersession.h"
#include "print/formprinting.h"
#include "print/pdfpage.h"
#include "print/printererror.h"

#include <QDir>
#include <QPicture>
#include <QTemporaryFile>

// The scheduler takes the page as a PDF document, drawn at the default printer's own paper.
JobOutcome printRecordedForm(const QPicture& picture, std::chrono::milliseconds patience,
                             const std::atomic_bool& abandoned)
{
    SchedulerSession scheduler(patience, abandoned);
    const Paper paper = scheduler.defaultPaper();
    // The page is spooled in the folder for temporary files; without one there is no page.
    const QString folder = QDir::tempPath();
    QTemporaryFile document(folder + QStringLiteral("/olmareg-page-XXXXXX.pdf"));
    if (folder.isEmpty() || !document.open() || !drawPdfPage(picture, paper, document) || !document.seek(0))
        throw PrinterError::invalidPrinter();
    // The job has no name of its own: the window's Print names no document.
    return scheduler.print(document, QString());
}

Paper defaultPrinterPaper(std::chrono::milliseconds patience)
{
    const std::atomic_bool never = false;
    SchedulerSession scheduler(patience, never);
    return scheduler.defaultPaper();
}

JobOutcome printPdfDocument(QIODevice& pdf, const QString& title, std::chrono::milliseconds patience)
{
    const std::atomic_bool never = false;
    SchedulerSession scheduler(patience, never);
    scheduler.defaultPaper();
    return scheduler.print(pdf, title);
}
