// olma-collect --forms and --print: the fixture folder as one PDF of paper forms, read back with
// poppler's tools, and as one job to a CUPS scheduler of the test's own, whose printer hands
// each job back as a PDF.
#include "support/collectrun.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/inkruns.h"
#include "support/packagebuild.h"
#include "support/privatecups.h"
#include "support/schedulerrelay.h"

#include "regfile/opencommand.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/qpdf-c.h>

#include <future>
#include <memory>

namespace {

const QString Collector = QStringLiteral(OLMA_COLLECT);
const QString CollectData = collectFixtures();
// Rasterising at the window's own resolution makes page pixels and window pixels the same size.
constexpr int ScreenDpi = 96;

using Run = CollectRun;

Run collect(const QStringList& arguments, const QString& folder)
{
    return runCollector(Collector, arguments, folder);
}

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString infoLine(const QString& pdf, const QString& key)
{
    const QString info = u'\n' + output(QStringLiteral("pdfinfo"), {pdf});
    const qsizetype at = info.indexOf(u'\n' + key + u':');
    return at < 0 ? QString() : info.mid(at + key.size() + 2).section(u'\n', 0, 0).trimmed();
}

int pageCount(const QString& pdf)
{
    return infoLine(pdf, QStringLiteral("Pages")).toInt();
}

QString pageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    return output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n,
                                                QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

QImage rasterised(const QString& pdf, int page, const QString& base)
{
    const QString n = QString::number(page);
    output(QStringLiteral("pdftoppm"),
           {QStringLiteral("-r"), QString::number(ScreenDpi), QStringLiteral("-f"), n, QStringLiteral("-l"),
            n, QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

const QString A4Size = QStringLiteral("595 x 842 pts (A4)");
const QString LetterSize = QStringLiteral("612 x 792 pts (letter)");
const QString Printed =
    QStringLiteral("Collected 13 files (11 with problems) into a print job of 13 pages.\n");

// The lowest line holding a pixel that is not white, above `below`.
int lastInkLine(const QImage& page, int below)
{
    for (int y = std::min(below, page.height()) - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(line[x]) < 250)
                return y;
        }
    }
    return -1;
}

QStringList newOnes(QStringList now, const QStringList& before)
{
    now.removeIf([&](const QString& name) { return before.contains(name); });
    return now;
}

// The fixture folder, and a file too large to read.
void prepareFolder(const QString& to)
{
    copyCollectFixtures(to);
    QFile big(to + QStringLiteral("/OLMA 2005 Reg Big File.txe"));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.write(QByteArray(1024 * 1024 + 1, 'x')) > 0);
}

// The workbook's order, with the last and first name each form shows and what the Summary
// makes of it, or the reason it has no form; the names as the first page lists the files.
struct Listed
{
    QString file;
    QString lastName;
    QString firstName;
    QString summary;
    QString reason;
};
const QString Counted = QStringLiteral("counted");
const QString Incomplete = QStringLiteral("incomplete, not counted");
const QList<Listed> Expected{
    {QStringLiteral("OLMA 2005 Reg Big File.txe"), {}, {}, {}, QStringLiteral("File too large.")},
    {QStringLiteral("OLMA 2005 Reg  Marek.txe"), {}, QStringLiteral("Marek"), Incomplete, {}},
    {QStringLiteral("binary.TXE"), {}, {}, Incomplete, {}},
    {QStringLiteral("zgloszenie-dabrowski.txe"),
     QStringLiteral("Dąbrowski"),
     QStringLiteral("Krzysztof"),
     Counted,
     {}},
    {QStringLiteral("OLMA 2005 Reg Formułowicz Adam.txe"),
     QStringLiteral("Formułowicz"),
     QStringLiteral("Adam"),
     Counted,
     {}},
    {QStringLiteral("OLMA 2005 Reg Kowalski Piotr.txe"),
     QStringLiteral("Kowalski"),
     QStringLiteral("Piotr"),
     Incomplete,
     {}},
    {QStringLiteral("OLMA 2005 Reg Lis Ewa.txe"), QStringLiteral("Lis"), QStringLiteral("Ewa"), Counted, {}},
    {QStringLiteral("OLMA 2005 Reg Nowak Jan.txe"),
     QStringLiteral("Nowak"),
     QStringLiteral("Jan"),
     QStringLiteral("replaced by page 9"),
     {}},
    {QStringLiteral("late/OLMA 2005 Reg Nowak Jan.txe"),
     QStringLiteral("Nowak"),
     QStringLiteral("Jan"),
     Counted,
     {}},
    // The same e-mail as the first Nowak Jan, whose later file counts for both.
    {QStringLiteral("OLMA 2005 Reg Nowak-Kowalczyk Janina.txe"),
     QStringLiteral("Nowak-Kowalczyk"),
     QStringLiteral("Janina"),
     QStringLiteral("replaced by page 9"),
     {}},
    {QStringLiteral("OLMA 2005 Reg Wiśniewska Anna.txe"),
     QStringLiteral("Wiśniewska"),
     QStringLiteral("Anna"),
     Incomplete,
     {}},
    {QStringLiteral("OLMA 2005 Reg Zieliński Tomasz.txe"),
     QStringLiteral("Zieliński"),
     QStringLiteral("Tomasz"),
     Counted,
     {}},
    {QStringLiteral("OLMA 2005 Reg Żółkiewska Łucja.txe"),
     QStringLiteral("Żółkiewska"),
     QStringLiteral("Łucja"),
     Counted,
     {}},
};
// The list takes the first page, the forms follow it.
constexpr int FormPages = 12;
constexpr int Pages = 1 + FormPages;

} // namespace

class TestCollectForms : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;
    QTemporaryDir dir;
    QString folder;
    QString pdf;
    Run run;

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestApplication();
        SKIP_IN_PACKAGE_BUILD("print scheduler");
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->isRunning(), qPrintable(cups->errorLog()));
        cups->useInThisProcess();
        QVERIFY(cups->addDefaultCapturePrinter());
        folder = dir.filePath(QStringLiteral("received"));
        prepareFolder(folder);
        pdf = dir.filePath(QStringLiteral("forms.pdf"));
        run = collect({QStringLiteral("--forms"), pdf, folder}, dir.path());
    }
    void cleanupTestCase() { cups.reset(); }

    void formsGoToOnePdfOnly()
    {
        QVERIFY2(run.status == 1, qPrintable(run.err));
        QCOMPARE(run.out,
                 QStringLiteral("Collected 13 files (11 with problems) into ") + pdf + QStringLiteral(".\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("registrations.xlsx"))));
        QCOMPARE(pageCount(pdf), Pages);
        QCOMPARE(infoLine(pdf, QStringLiteral("Title")), QStringLiteral("OLMA 2005 registrations"));
        QCOMPARE(infoLine(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        // The files are listed in the workbook's order, each with its form's page and what the
        // Summary makes of it, or the reason it has none.
        QStringList listed = pageText(pdf, 1).split(u'\n', Qt::SkipEmptyParts);
        listed.removeIf([](const QString& line) { return !line.contains(QStringLiteral(". ")); });
        QCOMPARE(listed.size(), Expected.size());
        int page = 1;
        // Poppler gives the columns' gap and the blanks of a name alike.
        for (qsizetype i = 0; i < Expected.size(); ++i) {
            const QString where = Expected[i].reason.isEmpty()
                                      ? QStringLiteral("page %1 %2").arg(++page).arg(Expected[i].summary)
                                      : Expected[i].reason;
            QCOMPARE(listed[i].simplified(),
                     QStringLiteral("%1. %2 %3").arg(i + 1).arg(Expected[i].file, where).simplified());
        }
    }

    // The outline holds the list, and under it a bookmark for each form: the person's last and
    // first name, with what the Summary leaves out, opening that form's page.
    void bookmarksOpenEachForm()
    {
        const QByteArray bytes = fileBytes(pdf);
        const std::unique_ptr<_qpdf_data, void (*)(_qpdf_data*)> document(
            qpdf_init(), [](_qpdf_data* d) { qpdf_cleanup(&d); });
        qpdf_data data = document.get();
        QCOMPARE(qpdf_read_memory(data, "forms", bytes.constData(), bytes.size(), nullptr) & QPDF_ERRORS, 0);
        const auto title = [&](qpdf_oh mark) {
            return QString::fromUtf8(qpdf_oh_get_utf8_value(data, qpdf_oh_get_key(data, mark, "/Title")));
        };
        const auto pageOf = [&](qpdf_oh mark) {
            const int page = qpdf_oh_get_object_id(
                data, qpdf_oh_get_array_item(data, qpdf_oh_get_key(data, mark, "/Dest"), 0));
            for (int i = 0; i < qpdf_get_num_pages(data); ++i) {
                if (qpdf_oh_get_object_id(data, qpdf_get_page_n(data, size_t(i))) == page)
                    return i + 1;
            }
            return 0;
        };
        const qpdf_oh outline = qpdf_oh_get_key(data, qpdf_get_root(data), "/Outlines");
        const qpdf_oh top = qpdf_oh_get_key(data, outline, "/First");
        QVERIFY(qpdf_oh_is_null(data, qpdf_oh_get_key(data, top, "/Next")));
        QCOMPARE(title(top), QStringLiteral("Files"));
        QCOMPARE(pageOf(top), 1);
        qpdf_oh mark = qpdf_oh_get_key(data, top, "/First");
        int page = 1;
        for (const Listed& row : Expected) {
            if (!row.reason.isEmpty())
                continue;
            QVERIFY2(qpdf_oh_is_dictionary(data, mark), qPrintable(row.file));
            QCOMPARE(pageOf(mark), ++page);
            const QString suffix = row.summary == Counted      ? QString()
                                   : row.summary == Incomplete ? QStringLiteral(" (incomplete)")
                                                               : QStringLiteral(" (replaced)");
            // The names of a file that holds no registration are whatever its bytes give.
            if (row.file != u"binary.TXE")
                QCOMPARE(title(mark), (row.lastName + u' ' + row.firstName).trimmed() + suffix);
            else
                QVERIFY2(title(mark).endsWith(suffix), qPrintable(title(mark)));
            mark = qpdf_oh_get_key(data, mark, "/Next");
        }
        QVERIFY(qpdf_oh_is_null(data, mark));
    }

    // Each form page shows its row's names, and beneath the form the file and the page.
    void eachFormPageHoldsItsRow()
    {
        int page = 1;
        for (const Listed& row : Expected) {
            if (!row.reason.isEmpty())
                continue;
            const QString text = pageText(pdf, ++page);
            for (const QString& name : {row.lastName, row.firstName})
                QVERIFY2(text.contains(name), qPrintable(text));
            QVERIFY2(text.simplified().contains(row.file.simplified()), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("page %1 of %2").arg(page).arg(Pages)), qPrintable(text));
        }
    }

    // Text, lines and logos stay vector, and each face is embedded once for the whole document.
    void formsAreVectorWithFontsEmbeddedOnce()
    {
        const QStringList images = output(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(u'\n', Qt::SkipEmptyParts)
                                       .mid(2);
        QCOMPARE(images, QStringList());
        QStringList fonts = output(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        QStringList names;
        for (const QString& line : fonts) {
            const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.contains(QStringLiteral("yes")), qPrintable(line));
            names << columns.first();
        }
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    }

    void paperFollowsTheOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<PrivateCups::PaperDefault>("printerPaper");
        QTest::addColumn<QString>("size");
        QTest::newRow("letter") << QStringList{QStringLiteral("--paper"), QStringLiteral("letter")}
                                << PrivateCups::PaperDefault::A4 << QStringLiteral("612 x 792 pts (letter)");
        QTest::newRow("a4") << QStringList{QStringLiteral("--paper"), QStringLiteral("A4")}
                            << PrivateCups::PaperDefault::Letter << QStringLiteral("595 x 842 pts (A4)");
        QTest::newRow("printer's") << QStringList{QStringLiteral("--print")}
                                   << PrivateCups::PaperDefault::Letter
                                   << QStringLiteral("612 x 792 pts (letter)");
    }
    void paperFollowsTheOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(PrivateCups::PaperDefault, printerPaper);
        QFETCH(QString, size);
        QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter(printerPaper));
        const QString out = dir.filePath(QStringLiteral("paper.pdf"));
        const Run paper = collect(options << QStringLiteral("--forms") << out << folder, dir.path());
        QVERIFY2(paper.status == 1, qPrintable(paper.err));
        QCOMPARE(infoLine(out, QStringLiteral("Page size")), size);
        QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter());
    }

    // The forms go to the default printer as one job, and each page is the page the window's
    // Print gives for the same file.
    void printGivesOneJobOfThePagesPrintWouldGive()
    {
        QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter());
        const QString file = QStringLiteral("OLMA 2005 Reg Formułowicz Adam.txe");
        QStringList earlier = cups->printedJobs();
        {
            ShownForm form;
            MessageRecorder messages;
            openRegistrationFile(folder + u'/' + file, *form);
            QTest::mouseClick(form->SBPrint, Qt::LeftButton);
            QCOMPARE(messages.texts(), QStringList());
        }
        const QStringList windowJobs = newOnes(cups->printedJobs(), earlier);
        QCOMPARE(windowJobs.size(), 1);
        earlier = cups->printedJobs();
        const QString sameOnPaper = dir.filePath(QStringLiteral("printed.pdf"));
        const Run printed =
            collect({QStringLiteral("--print"), QStringLiteral("--forms"), sameOnPaper, folder}, dir.path());
        QVERIFY2(printed.status == 1, qPrintable(printed.err));
        QCOMPARE(printed.out, QStringLiteral("Collected 13 files (11 with problems) into ") + sameOnPaper +
                                  QStringLiteral(" and a print job of %1 pages.\n").arg(Pages));
        const QStringList jobs = newOnes(cups->printedJobs(), earlier);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(pageCount(jobs.first()), Pages);
        QCOMPARE(PrivateCups::titleOf(jobs.first()), QStringLiteral("OLMA 2005 registrations"));

        const auto at =
            std::find_if(Expected.begin(), Expected.end(), [&](const Listed& l) { return l.file == file; });
        const int page =
            2 + int(std::count_if(Expected.begin(), at, [](const Listed& l) { return l.reason.isEmpty(); }));
        QVERIFY(pageText(sameOnPaper, page).contains(file));
        const QImage window = rasterised(windowJobs.first(), 1, dir.filePath(QStringLiteral("window")));
        const QImage collected = rasterised(sameOnPaper, page, dir.filePath(QStringLiteral("collected")));
        QCOMPARE(collected.size(), window.size());
        // Everything down to the line beneath the form.
        const int formBottom = lastInkLine(window, window.height());
        QVERIFY(formBottom > 0 && lastInkLine(collected, collected.height()) > formBottom + 2);
        const QRect form(0, 0, window.width(), formBottom + 2);
        QCOMPARE(collected.copy(form), window.copy(form));
    }

    // Plain paper's form lies where common printers print: a quarter inch inside the left edge
    // and half an inch below the top, the line beneath it half an inch or more above the bottom.
    void plainPaperFormLiesInsideCommonPrintableAreas()
    {
        const QImage page = rasterised(pdf, 2, dir.filePath(QStringLiteral("plain")));
        const QRect ink = ink::bounds(page);
        QVERIFY2(std::abs(ink.left() - 0.25 * ScreenDpi) <= 1, qPrintable(QString::number(ink.left())));
        QVERIFY2(std::abs(ink.top() - 0.5 * ScreenDpi) <= 1, qPrintable(QString::number(ink.top())));
        QVERIFY2(ink.bottom() < page.height() - 0.5 * ScreenDpi, qPrintable(QString::number(ink.bottom())));
        QVERIFY2(ink.right() < page.width() - 0.25 * ScreenDpi, qPrintable(QString::number(ink.right())));
    }

    // The forms go where lp sends them, also to queues that tell no paper: a class prints on its
    // first member's paper, a raw queue on the locale's (Letter in the United States) unless
    // --paper names one.
    void printReachesEveryQueue_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("measurement");
        QTest::addColumn<QString>("pageSize");
        const QStringList a4{QStringLiteral("--paper"), QStringLiteral("a4")};
        QTest::newRow("the user's default")
            << QStringLiteral("user's default") << QStringList() << QByteArray() << LetterSize;
        QTest::newRow("class") << QStringLiteral("class") << QStringList() << QByteArray() << LetterSize;
        // A queue with a printer description puts the page on its own paper.
        QTest::newRow("class, --paper a4") << QStringLiteral("class") << a4 << QByteArray() << QString();
        QTest::newRow("raw queue") << QStringLiteral("raw") << QStringList() << QByteArray() << A4Size;
        QTest::newRow("raw queue in the United States")
            << QStringLiteral("raw") << QStringList() << QByteArray("en_US.UTF-8") << LetterSize;
        QTest::newRow("raw queue, --paper a4")
            << QStringLiteral("raw") << a4 << QByteArray("en_US.UTF-8") << A4Size;
    }
    void printReachesEveryQueue()
    {
        QFETCH(QString, queue);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, measurement);
        QFETCH(QString, pageSize);
        QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter());
        QVERIFY(cups->addCapturePrinter(QStringLiteral("USOffice"), PrivateCups::PaperDefault::Letter));
        // Either member may print a job of the class: both have the paper, other than the locale's.
        QVERIFY(cups->addCapturePrinter(QStringLiteral("USAnnex"), PrivateCups::PaperDefault::Letter));
        if (queue == u"user's default") {
            QVERIFY(cups->setUserOptions("Default USOffice\n"));
        } else if (queue == u"class") {
            QVERIFY(cups->addClass(QStringLiteral("Pool"),
                                   {QStringLiteral("USOffice"), QStringLiteral("USAnnex")}));
            QVERIFY(cups->setDefault(QStringLiteral("Pool")));
        } else {
            QVERIFY(cups->addRawCaptureQueue(QStringLiteral("Raw")));
            QVERIFY(cups->setDefault(QStringLiteral("Raw")));
        }
        // The locale's measurements alone, which LC_ALL would override.
        const QByteArray everything = qgetenv("LC_ALL");
        if (!measurement.isEmpty()) {
            qunsetenv("LC_ALL");
            qputenv("LC_CTYPE", "C.UTF-8");
            qputenv("LC_MEASUREMENT", measurement);
        }
        const auto restore = qScopeGuard([&] {
            if (!measurement.isEmpty()) {
                qunsetenv("LC_CTYPE");
                qunsetenv("LC_MEASUREMENT");
                if (!everything.isNull())
                    qputenv("LC_ALL", everything);
            }
            QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter());
        });
        const QStringList earlier = cups->printedJobs();

        const Run printed = collect(options << QStringLiteral("--print") << folder, dir.path());

        QVERIFY2(printed.status == 1, qPrintable(printed.err));
        QCOMPARE(printed.out, Printed);
        const QStringList jobs = newOnes(cups->printedJobs(), earlier);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(pageCount(jobs.first()), Pages);
        if (!pageSize.isEmpty())
            QCOMPARE(infoLine(jobs.first(), QStringLiteral("Page size")), pageSize);
        if (queue == u"user's default")
            QCOMPARE(PrivateCups::ticketOf(jobs.first()).queue, QStringLiteral("USOffice"));
    }

    // A large job over a slow link takes longer than the time limit: the limit counts from the
    // last data the scheduler took, so a job that moves is never given up.
    void slowLinkPrintsTheWholeJob()
    {
        QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter());
        SchedulerRelay relay(cups->socket());
        QVERIFY(relay.isListening());
        // About 20 s for the forms.
        relay.limitRequests(int(QFileInfo(pdf).size() / 20));
        relay.useInThisProcess();
        const auto backToScheduler = qScopeGuard([&] { cups->useInThisProcess(); });
        const QStringList earlier = cups->printedJobs();
        QElapsedTimer clock;
        clock.start();

        const Run printed = collect({QStringLiteral("--print"), folder}, dir.path());

        QVERIFY2(clock.elapsed() > 16000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(printed.status == 1, qPrintable(printed.err));
        QCOMPARE(printed.out, Printed);
        const QStringList jobs = newOnes(cups->printedJobs(), earlier);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(pageCount(jobs.first()), Pages);
    }

    // The link to the scheduler breaks, stalls or loses the answer partway: forms the scheduler
    // did not get whole are said to have failed (exit status 2) and leave no job behind; forms it
    // holds whole print, and the run says so.
    void brokenLinkIsReportedTruly_data()
    {
        QTest::addColumn<SchedulerRelay::Break>("how");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QStringList>("said");
        const QStringList connectionLost{QStringLiteral("Broken pipe."),
                                         QStringLiteral("Connection reset by peer.")};
        QTest::newRow("link closed partway") << SchedulerRelay::Break::Close << false << connectionLost;
        QTest::newRow("scheduler restarted partway")
            << SchedulerRelay::Break::StopReading << true << connectionLost;
        QTest::newRow("scheduler takes no more data")
            << SchedulerRelay::Break::StopReading << false
            << QStringList{QStringLiteral("The printer took no data for 15 s.")};
        QTest::newRow("scheduler restarted as it answers the whole job")
            << SchedulerRelay::Break::LoseAnswer << true << QStringList();
    }
    void brokenLinkIsReportedTruly()
    {
        QFETCH(SchedulerRelay::Break, how);
        QFETCH(bool, restart);
        QFETCH(QStringList, said);
        QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter());
        SchedulerRelay relay(cups->socket());
        QVERIFY(relay.isListening());
        relay.breakRequest("%PDF", how, 65536);
        relay.useInThisProcess();
        const auto backToScheduler = qScopeGuard([&] { cups->useInThisProcess(); });
        const QStringList earlier = cups->printedJobs();
        // Forms enough to fill the connection's buffers long before their end.
        const QTemporaryDir many;
        for (int copy = 0; copy < 5; ++copy)
            copyCollectFixtures(many.filePath(QString::number(copy)));

        auto running = std::async(std::launch::async, [&] {
            return collect({QStringLiteral("--print"), many.path()}, dir.path());
        });
        // The scheduler restarts once the relay broke the connection, as a restart breaks it.
        bool restarted = !restart;
        while (running.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            if (!restarted && relay.broken() > 0)
                restarted = cups->restart();
        }
        const Run run = running.get();

        QVERIFY(restarted);
        QCOMPARE(relay.broken(), 1);
        const QStringList jobs = newOnes(cups->printedJobs(), earlier);
        if (said.isEmpty()) {
            QVERIFY2(run.status == 1, qPrintable(run.err));
            QVERIFY2(run.out.endsWith(QStringLiteral(" into a print job of 61 pages.\n")),
                     qPrintable(run.out));
            QCOMPARE(jobs.size(), 1);
        } else {
            QCOMPARE(run.status, 2);
            const QString message = run.err.section(QStringLiteral("cannot print the forms: "), 1);
            QVERIFY2(said.contains(message.trimmed()), qPrintable(message));
            QCOMPARE(jobs, QStringList());
        }
        QCOMPARE(cups->queuedJobs(), QStringList());
    }

    void refusedJobIsSaidAndFails()
    {
        QVERIFY(cups->removePrinters() && cups->addDefaultCapturePrinter());
        QVERIFY(cups->tool(QStringLiteral("cupsreject"), {QStringLiteral("capture")}));
        const qsizetype documents = cups->receivedDocuments().size();
        const Run refused = collect({QStringLiteral("--print"), folder}, dir.path());
        QCOMPARE(refused.status, 2);
        // The problems of the files come first: they are listed whatever becomes of the outputs.
        QVERIFY2(
            refused.err.endsWith(u'\n' + QStringLiteral("olma-collect: cannot print the forms: Destination "
                                                        "\"capture\" is not accepting jobs.\n")),
            qPrintable(refused.err));
        QCOMPARE(refused.out, QString());
        QCOMPARE(cups->receivedDocuments().size(), documents);
        QVERIFY(cups->removePrinters());
        const Run none = collect({QStringLiteral("--print"), folder}, dir.path());
        QCOMPARE(none.status, 2);
        QCOMPARE(none.err, QStringLiteral("olma-collect: cannot print the forms: There is no default printer "
                                          "currently selected.\n"));
    }
};

QTEST_MAIN(TestCollectForms)
#include "tst_collectforms.moc"
