// Times "Print" from the click until the job is in the hands of a private CUPS scheduler, and
// reports the size of the job sent. The baseline, measured in the same run on the same printer,
// is the old way of printing a form: the 96-ppi screen image stretched onto the page.
#include "support/formfixture.h"
#include "support/privatecups.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int Runs = 15;

struct Figure
{
    double medianMs = 0;
    qint64 jobBytes = 0;
};

void printStretchedScreenImage(QWidget& window)
{
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QPainter painter(&printer);
    const QImage image = window.grab().toImage();
    painter.drawImage(QRectF(0, 0, image.width() * printer.logicalDpiX() / 96.0,
                             image.height() * printer.logicalDpiY() / 96.0),
                      image);
}

Figure measure(PrivateCups& cups, const std::function<void()>& print)
{
    print(); // the first job also loads the print plugin and the fonts
    cups.printedJobs();
    QList<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        print();
        times.append(timer.nsecsElapsed() / 1e6);
        cups.printedJobs(); // the filters and the backend must not run during the next job
    }
    std::sort(times.begin(), times.end());
    return {times.at(Runs / 2), QFileInfo(cups.receivedDocuments().constLast()).size()};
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
    form->EFirstName->setText(QStringLiteral("Zofia"));
    form->ELastName->setText(QStringLiteral("Łęcka"));
    form->RTTitle->setText(QStringLiteral("Pulse radiolysis of aqueous thiols\r\n"));
    form->EAFirstName->setText(QStringLiteral("Jan"));

    const Figure print = measure(cups, [&] { QTest::mouseClick(form->SBPrint, Qt::LeftButton); });
    const Figure baseline = measure(cups, [&] { printStretchedScreenImage(*form); });
    std::printf("Print, click to job handed to the scheduler: median %.1f ms over %d runs, job %lld bytes\n",
                print.medianMs, Runs, static_cast<long long>(print.jobBytes));
    std::printf("baseline, screen image stretched onto the page: median %.1f ms, job %lld bytes\n",
                baseline.medianMs, static_cast<long long>(baseline.jobBytes));
    std::printf("ratio to baseline: time %.2f, job size %.2f\n", print.medianMs / baseline.medianMs,
                double(print.jobBytes) / double(baseline.jobBytes));
    return 0;
}
