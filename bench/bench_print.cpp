// Times "Print" from the click until the job is in the hands of a private CUPS scheduler and
// until the window has repainted with its command bar back, measures the longest the event loop
// was blocked meanwhile, and reports the size of the job sent. The baseline, measured in the
// same run on the same printer, is the old way of printing a form: the 96-ppi screen image
// stretched onto the page, drawn and handed over on the event loop.
#include "support/formfixture.h"
#include "support/paintcounter.h"
#include "support/privatecups.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int Runs = 15;

struct Figure
{
    double medianMs = 0;       // click until the scheduler holds the document
    double barBackMs = 0;      // click until the window has repainted with the bar back
    double longestBlockMs = 0; // the longest gap between two passes of the event loop
    qint64 jobBytes = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void printStretchedScreenImage(QWidget& window)
{
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QPainter painter(&printer);
    const QImage image = window.grab().toImage();
    painter.drawImage(QRectF(0, 0, image.width() * printer.logicalDpiX() / 96.0,
                             image.height() * printer.logicalDpiY() / 96.0),
                      image);
}

Figure measure(PrivateCups& cups, QWidget& bar, const std::function<void()>& print)
{
    print(); // the first job also loads the print plugin and the fonts
    cups.printedJobs();
    QList<double> handedOver, barBack, blocked;
    for (int run = 0; run < Runs; ++run) {
        const qsizetype documents = cups.receivedDocuments().size();
        QElapsedTimer timer;
        double handedOverMs = -1;
        double lastPassMs = 0;
        double longestGapMs = 0;
        // Every pass of the event loop runs the zero timer; the spool is looked at less often.
        QTimer pass;
        QObject::connect(&pass, &QTimer::timeout, [&] {
            const double now = timer.nsecsElapsed() / 1e6;
            longestGapMs = std::max(longestGapMs, now - lastPassMs);
            lastPassMs = now;
        });
        QTimer spool;
        QObject::connect(&spool, &QTimer::timeout, [&] {
            if (handedOverMs < 0 && cups.receivedDocuments().size() > documents)
                handedOverMs = timer.nsecsElapsed() / 1e6;
        });
        PaintCounter barPaints(bar);
        // Print takes a click closer than a double-click to the last one for its second half.
        QTest::qWait(QApplication::doubleClickInterval());
        timer.start();
        pass.start(0);
        spool.start(5);
        print();
        while (barPaints.paints == 0 || !bar.isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double barBackMs = timer.nsecsElapsed() / 1e6;
        longestGapMs = std::max(longestGapMs, barBackMs - lastPassMs);
        pass.stop();
        spool.stop();
        if (handedOverMs < 0 && cups.receivedDocuments().size() > documents)
            handedOverMs = barBackMs;
        handedOver.append(handedOverMs);
        barBack.append(barBackMs);
        blocked.append(longestGapMs);
        cups.printedJobs(); // the filters and the backend must not run during the next job
    }
    return {median(handedOver), median(barBack), median(blocked),
            QFileInfo(cups.receivedDocuments().constLast()).size()};
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrivateCups cups;
    if (!cups.isRunning() || !cups.addDefaultCapturePrinter()) {
        std::fprintf(stderr, "the private scheduler did not start:\n%s\n", qPrintable(cups.errorLog()));
        return 1;
    }
    cups.useInThisProcess();
    ShownForm form;
    // A print that fails shows its box to nobody: the run goes on, and the failures are told.
    const MessageRecorder messages;
    form->EFirstName->setText(QStringLiteral("Zofia"));
    form->ELastName->setText(QStringLiteral("Łęcka"));
    form->RTTitle->setText(QStringLiteral("Pulse radiolysis of aqueous thiols\r\n"));
    form->EAFirstName->setText(QStringLiteral("Jan"));

    const Figure print =
        measure(cups, *form->SBPrint, [&] { QTest::mouseClick(form->SBPrint, Qt::LeftButton); });
    const Figure baseline = measure(cups, *form->SBPrint, [&] { printStretchedScreenImage(*form); });
    const auto report = [](const char* what, const Figure& figure) {
        std::printf(
            "%s: medians over %d runs: job handed to the scheduler %.1f ms, window repainted with the "
            "bar back %.1f ms, longest block of the event loop %.1f ms; job %lld bytes\n",
            what, Runs, figure.medianMs, figure.barBackMs, figure.longestBlockMs,
            static_cast<long long>(figure.jobBytes));
    };
    report("Print", print);
    report("baseline, screen image stretched onto the page", baseline);
    std::printf("ratio to baseline: handed over %.2f, bar back %.2f, longest block %.2f, job size %.2f\n",
                print.medianMs / baseline.medianMs, print.barBackMs / baseline.barBackMs,
                print.longestBlockMs / baseline.longestBlockMs,
                double(print.jobBytes) / double(baseline.jobBytes));
    for (const QString& message : messages.texts())
        std::printf("a print failed: %s\n", qPrintable(message));
    return 0;
}
