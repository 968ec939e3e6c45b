/*
 * Ties the command line's forms request to drawing and printing. formsPaper settles the paper
 * first, drawForms builds the PDF while a progress bar counts form pages, and printForms sends the
 * PDF as one job. Printer failures go through saying, so they surface as PlatformError with
 * "cannot print the forms: " in front.
 */
#include "collect/formsoutput.h"

#include "fileio/platformerror.h"
#include "platform/dialogs/errorbox.h"
#include "print/cups/pdfprinting.h"

#include <QBuffer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const QString CannotPrint = QStringLiteral("cannot print the forms: ");

// Raises the error as the forms' own, with the file or the printer it concerns.
template <typename Work> void saying(const QString& what, const Work& work)
{
    // Only PlatformError is rewrapped, its message given a full stop after the prefix; any other
    // exception passes through unchanged.
    try {
        work();
    } catch (const PlatformError& e) {
        throw PlatformError(what + errorbox::withFullStop(e.message()));
    }
}

// The job was taken, but its queue has stopped on a printer's error.
void sayQueueStopped(const JobOutcome& outcome)
{
    QString notice = queueStoppedNotice(outcome, QStringLiteral("The forms wait in its queue and print"));
    // Lowercased because the notice follows the program's name prefix.
    notice[0] = notice[0].toLower();
    std::fputs((QStringLiteral("olma-collect: ") + notice + u'\n').toUtf8().constData(), stderr);
}

} // namespace

FormsDocument drawForms(const QList<RegistrationRow>& rows, FormReader& reader, const Paper& paper,
                        const ProgressBar::Sink& sink)
{
    // The total counts only rows that were read, since only those get a form page and a pageDone
    // call.
    ProgressBar progress(sink, std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.read; }));
    const bool onTerminal = isatty(STDERR_FILENO);
    FormsDocument document = formsDocument(rows, reader, paper, [&] {
        // Off a terminal the bar is never advanced, though finish still runs.
        if (onTerminal)
            progress.advance();
    });
    progress.finish();
    return document;
}

Paper formsPaper(const FormsRequest& request)
{
    if (request.paper)
        return *request.paper;
    if (!request.print)
        return *namedPaper(QStringLiteral("a4"));
    Paper paper;
    saying(CannotPrint, [&] { paper = defaultPrinterPaper(DefaultPrintPatience); });
    return paper;
}

void printForms(const FormsDocument& document)
{
    QBuffer job;
    job.setData(document.pdf);
    job.open(QIODevice::ReadOnly);
    JobOutcome outcome;
    saying(CannotPrint, [&] { outcome = printPdfDocument(job, document.title, DefaultPrintPatience); });
    if (outcome.state == JobOutcome::State::QueueStopped)
        sayQueueStopped(outcome);
}
