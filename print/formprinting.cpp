#include "print/formprinting.h"

#include "print/backgroundwork.h"
#include "print/focusaside.h"
#include "print/pdfpage.h"
#include "print/printererror.h"
#include "print/schedulersession.h"

#include <QDir>
#include <QPainter>
#include <QPicture>
#include <QTemporaryFile>
#include <QWidget>

namespace {
using namespace std::chrono_literals;

// The longest the window's command bar stays away for a scheduler that neither answers nor takes
// data.
constexpr auto SchedulerPatience = 15s;

} // namespace

// Drawing commands go to the page as text and lines, not as one huge bitmap.
QPicture recordedForm(QWidget& window)
{
    const ScopedFocusAside noFocusMarks(window);
    QPicture picture;
    QPainter recorder(&picture);
    window.render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    recorder.end();
    // The picture covers the client area, whatever parts of it are drawn: what the picture
    // works out from its commands stops short of the window's bottom edge.
    picture.setBoundingRect(window.rect());
    return picture;
}

JobOutcome printRecordedForm(const QPicture& picture, const std::atomic_bool& abandoned)
{
    SchedulerSession scheduler(SchedulerPatience, abandoned);
    const Paper paper = scheduler.defaultPaper();
    // The page is spooled in the folder for temporary files; without one there is no page.
    const QString folder = QDir::tempPath();
    QTemporaryFile document(folder + QStringLiteral("/olmareg-page-XXXXXX.pdf"));
    if (folder.isEmpty() || !document.open() || !drawPdfPage(picture, paper, document) || !document.seek(0))
        throw PrinterError::invalidPrinter();
    // The job has no name of its own: the window's Print names no document.
    return scheduler.print(document, QString());
}

Paper defaultPrinterPaper()
{
    const std::atomic_bool never = false;
    SchedulerSession scheduler(SchedulerPatience, never);
    return scheduler.defaultPaper();
}

JobOutcome printPdfDocument(QIODevice& pdf, const QString& title)
{
    const std::atomic_bool never = false;
    SchedulerSession scheduler(SchedulerPatience, never);
    scheduler.defaultPaper();
    return scheduler.print(pdf, title);
}

JobOutcome printClientArea(QWidget& window)
{
    const QPicture picture = recordedForm(window);
    JobOutcome outcome;
    runBesideEventLoop(
        window, [&](const std::atomic_bool& abandoned) { outcome = printRecordedForm(picture, abandoned); });
    return outcome;
}
