// Print against a real CUPS scheduler of the test's own, whose printer hands each job back as a
// PDF; the page is rasterised with poppler and compared with the window.
#include "support/formfixture.h"
#include "support/inkruns.h"
#include "support/ippeverywhereprinter.h"
#include "support/packagebuild.h"
#include "support/paintcounter.h"
#include "support/privatecups.h"
#include "support/schedulerrelay.h"

#include "platform/dialogs/errorbox.h"
#include "platform/windowing/applicationtitle.h"
#include "shell/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

// Where the capture printer's printable area starts on A4 and on Letter, in inches.
constexpr double PrintableLeftIn = 0.25;
constexpr double PrintableTopIn = 0.5;
// Rasterising at the window's own resolution makes page pixels and window pixels the same size.
constexpr int ScreenDpi = 96;

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page, or only the part of it in `crop`, as pixels.
QImage rasterised(const QString& pdf, const QString& folder, int dpi = ScreenDpi, const QRect& crop = {})
{
    const QString base = folder + QStringLiteral("/page%1").arg(dpi);
    QStringList arguments{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                          QStringLiteral("-singlefile")};
    if (!crop.isNull()) {
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                  << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
                  << QStringLiteral("-H") << QString::number(crop.height());
    }
    output(QStringLiteral("pdftoppm"), arguments << pdf << base);
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Where a rectangle of the window lands on a page rasterised at `dpi`.
QRect onPage(const QRect& inWindow, int dpi)
{
    const double scale = dpi / double(ScreenDpi);
    return QRect(qRound(PrintableLeftIn * dpi + inWindow.left() * scale),
                 qRound(PrintableTopIn * dpi + inWindow.top() * scale), qRound(inWindow.width() * scale),
                 qRound(inWindow.height() * scale));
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

const QString A4Size = QStringLiteral("595 x 842 pts (A4)");
const QString LetterSize = QStringLiteral("612 x 792 pts (letter)");

// The share of the area where the two images, seen from a little further away, clearly differ
// in colour. Looking at 4 x 4 pixel blocks forgives text that the printer placed a pixel off.
double differingShare(const QImage& a, const QImage& b, const QRect& area)
{
    constexpr int Block = 4;
    const QRect blocks(area.topLeft() / Block, area.size() / Block);
    const auto coarse = [&](const QImage& image) {
        return image.copy(QRect(blocks.topLeft() * Block, blocks.size() * Block))
            .scaled(blocks.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage p = coarse(a);
    const QImage q = coarse(b);
    qsizetype differing = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = p.pixel(x, y);
            const QRgb d = q.pixel(x, y);
            differing += std::max({std::abs(qRed(c) - qRed(d)), std::abs(qGreen(c) - qGreen(d)),
                                   std::abs(qBlue(c) - qBlue(d))}) > 32;
        }
    }
    return double(differing) / (double(p.width()) * p.height());
}

const QString FirstName = QStringLiteral("Zofia");
const QString LastName = QStringLiteral("Łęcka");
const QString Institution = QStringLiteral("Institute of Nuclear Chemistry");
const QString Email = QStringLiteral("z.lecka@example.org");
const QString Title = QStringLiteral("Pulse radiolysis of aqueous thiols");
const QString Notes = QStringLiteral("vegetarian meals");

// A registration with an accompanying person: total 400.
void fillIn(TFrOLMA& form)
{
    form.EFirstName->setText(FirstName);
    form.ELastName->setText(LastName);
    form.EInstitution->setText(Institution);
    form.EEmail->setText(Email);
    form.CBPoster->setChecked(true);
    form.RTTitle->setText(Title + QStringLiteral("\r\n"));
    form.CBRadiatChem->setChecked(true);
    form.EAFirstName->setText(QStringLiteral("Jan"));
    form.EExtraNotes->setText(Notes);
}

QStringList newOnes(QStringList now, const QStringList& before)
{
    now.removeIf([&](const QString& name) { return before.contains(name); });
    return now;
}

QImage grabWithoutButtons(TFrOLMA& form)
{
    form.PMenu->hide();
    form.SBTemplateInfo->hide();
    QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    form.PMenu->show();
    form.SBTemplateInfo->show();
    return image;
}

// The pixels of about the colour given.
qsizetype countPixels(const QImage& image, QColor colour)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            count += std::abs(qRed(c) - colour.red()) < 40 && std::abs(qGreen(c) - colour.green()) < 40 &&
                     std::abs(qBlue(c) - colour.blue()) < 40;
        }
    }
    return count;
}

// One click on "Print" in a window filled in: the messages shown and the jobs printed.
struct Click
{
    QStringList messages;
    QStringList jobs;
};
Click clickPrint(PrivateCups& cups, CommandLimits limits = {})
{
    const QStringList earlier = cups.printedJobs();
    ShownForm form(limits);
    MessageRecorder messages;
    fillIn(*form);
    QTest::mouseClick(form->SBPrint, Qt::LeftButton);
    return {messages.texts(), newOnes(cups.printedJobs(), earlier)};
}

// Where the ink of the job's first page starts and how large it is, in inches.
QRectF inkInches(const QString& job, const QString& folder)
{
    const QRect ink = ink::bounds(rasterised(job, folder));
    return {QPointF(ink.topLeft()) / ScreenDpi, QSizeF(ink.size()) / ScreenDpi};
}

// The form at its size on the screen, where the capture printer's printable area starts.
bool isFormAtItsSize(const QRectF& ink)
{
    return std::abs(ink.left() - PrintableLeftIn) < 0.02 && std::abs(ink.top() - PrintableTopIn) < 0.02 &&
           std::abs(ink.width() - 7.52) < 0.03 && std::abs(ink.height() - 7.33) < 0.03;
}

QString describe(const QRectF& ink)
{
    return QStringLiteral("%1, %2 in, %3 x %4 in")
        .arg(ink.left())
        .arg(ink.top())
        .arg(ink.width())
        .arg(ink.height());
}

// One click on "Print" with the capture printer as the default, and what came of it.
struct PrintRun
{
    PrivateCups::PaperDefault paper = PrivateCups::PaperDefault::A4;
    QString total;
    QImage before, after, expected;
    QRect commandBar, templateButton, paymentSentence, memoScrollBar;
    QStringList messages, documents, jobs;
    QByteArray sentDocument;
    QString jobText;
    QImage page;
    QTemporaryDir folder;
};
} // namespace

class TestPrint : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;
    std::map<PrivateCups::PaperDefault, std::unique_ptr<PrintRun>> runs;

    // Prints once on each paper, for all the tests that look at the printout.
    const PrintRun& printed(PrivateCups::PaperDefault paper = PrivateCups::PaperDefault::A4)
    {
        std::unique_ptr<PrintRun>& run = runs[paper];
        if (run)
            return *run;
        run = std::make_unique<PrintRun>();
        run->paper = paper;
        if (!cups->removePrinters() || !cups->addDefaultCapturePrinter(paper))
            qFatal("the capture printer could not be set up:\n%s", qPrintable(cups->errorLog()));
        ShownForm form;
        MessageRecorder messages;
        fillIn(*form);
        run->total = form->LSum->text();
        run->expected = grabWithoutButtons(*form);
        run->commandBar = form->PMenu->geometry();
        run->templateButton =
            QRect(form->SBTemplateInfo->mapTo(&*form, QPoint()), form->SBTemplateInfo->size());
        // The sentence's own line: the box is taller and the next line's text reaches into it.
        run->paymentSentence = QRect(form->Label49->mapTo(&*form, QPoint()),
                                     QSize(form->Label49->width(), form->Label49->fontMetrics().height()));
        const QScrollBar* bar = form->RTTitle->verticalScrollBar();
        run->memoScrollBar = QRect(bar->mapTo(&*form, QPoint()), bar->size());
        run->before = form->grab().toImage();
        const QStringList earlierJobs = cups->printedJobs();
        const QStringList earlierDocuments = cups->receivedDocuments();

        QTest::mouseClick(form->SBPrint, Qt::LeftButton);

        run->after = form->grab().toImage();
        run->messages = messages.texts();
        run->jobs = newOnes(cups->printedJobs(), earlierJobs);
        run->documents = newOnes(cups->receivedDocuments(), earlierDocuments);
        if (QFile sent(run->documents.value(0)); sent.open(QIODevice::ReadOnly))
            run->sentDocument = sent.readAll();
        if (!run->jobs.isEmpty()) {
            run->jobText = output(QStringLiteral("pdftotext"), {run->jobs.first(), QStringLiteral("-")});
            run->page = rasterised(run->jobs.first(), run->folder.path());
        }
        return *run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SKIP_IN_PACKAGE_BUILD("print scheduler");
        setUpTestApplication();
        // A caret that does not blink shows in every picture of the window, at any moment.
        QApplication::setCursorFlashTime(0);
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->isRunning(), qPrintable(cups->errorLog()));
        cups->useInThisProcess();
    }
    void cleanupTestCase()
    {
        runs.clear();
        cups.reset();
    }

    void printHandsOneJobOfOnePageToThePrinter()
    {
        const PrintRun& print = printed();
        QCOMPARE(print.total, QStringLiteral("400"));
        QCOMPARE(print.messages, QStringList());
        QCOMPARE(print.documents.size(), 1);
        QCOMPARE(print.jobs.size(), 1);
        QCOMPARE(pageCount(print.jobs.first()), 1);
        QCOMPARE(PrivateCups::titleOf(print.jobs.first()), QString());
    }

    void printLeavesTheWindowAsItWas()
    {
        const PrintRun& print = printed();
        QCOMPARE(print.after, print.before);
    }

    void printedPageShowsTheContentButNoButtons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("printed");
        for (const QString& typed : {FirstName, LastName, Institution, Email, Title, Notes})
            QTest::newRow(qPrintable(typed)) << typed << true;
        QTest::newRow("total") << QStringLiteral("400") << true;
        for (const char* button : {"Open ...", "Save ...", "Print", "Exit", "Abstract Template Info"})
            QTest::newRow(button) << QString::fromLatin1(button) << false;
    }
    void printedPageShowsTheContentButNoButtons()
    {
        QFETCH(QString, text);
        QFETCH(bool, printed);
        // A field's text shows beside its label; a button must not show anywhere.
        const QString& onPaper = this->printed().jobText;
        if (printed)
            QVERIFY2(onPaper.contains(text), qPrintable(onPaper));
        else
            QVERIFY(!onPaper.contains(text));
    }

    // Where the window fits the printable area it keeps its size on screen; on smaller paper it
    // is scaled down as a whole, the fee and the e-mail box still on the page.
    void printedPageHoldsTheWindowAtItsScreenSize_data()
    {
        QTest::addColumn<PrivateCups::PaperDefault>("paper");
        QTest::addColumn<QSizeF>("pageIn");
        QTest::addColumn<QSizeF>("formIn");
        const QSizeF screenSize(7.52, 7.33);
        QTest::newRow("A4") << PrivateCups::PaperDefault::A4 << QSizeF(595, 842) / 72.0 << screenSize;
        QTest::newRow("Letter") << PrivateCups::PaperDefault::Letter << QSizeF(8.5, 11) << screenSize;
        // The printable area is 5.33 in wide: the height follows the window's proportions.
        QTest::newRow("A5, scaled down") << PrivateCups::PaperDefault::A5 << QSizeF(420, 595) / 72.0
                                         << QSizeF(384 / 72.0, 384 / 72.0 * 704 / 722);
    }
    void printedPageHoldsTheWindowAtItsScreenSize()
    {
        QFETCH(PrivateCups::PaperDefault, paper);
        QFETCH(QSizeF, pageIn);
        QFETCH(QSizeF, formIn);
        const PrintRun& print = printed(paper);
        const QImage& page = print.page;
        QVERIFY2(std::abs(page.width() - pageIn.width() * ScreenDpi) <= 1,
                 qPrintable(QString::number(page.width())));
        QVERIFY2(std::abs(page.height() - pageIn.height() * ScreenDpi) <= 1,
                 qPrintable(QString::number(page.height())));
        const QRect ink = ink::bounds(page);
        QVERIFY2(std::abs(ink.left() - PrintableLeftIn * ScreenDpi) <= 1,
                 qPrintable(QString::number(ink.left())));
        QVERIFY2(std::abs(ink.top() - PrintableTopIn * ScreenDpi) <= 1,
                 qPrintable(QString::number(ink.top())));
        QVERIFY2(std::abs(ink.width() / double(ScreenDpi) - formIn.width()) < 0.02,
                 qPrintable(QString::number(ink.width())));
        QVERIFY2(std::abs(ink.height() / double(ScreenDpi) - formIn.height()) < 0.02,
                 qPrintable(QString::number(ink.height())));
        // The printable area ends 0.25 in from the right edge (and more than that from the bottom).
        QVERIFY2(ink.right() < (pageIn.width() - PrintableLeftIn) * ScreenDpi,
                 qPrintable(QString::number(ink.right())));
        for (const QString& text : {QStringLiteral("400"), Email})
            QVERIFY2(print.jobText.contains(text), qPrintable(print.jobText));
    }

    void printedPageMatchesTheWindowWithoutButtons_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<double>("limit");
        // Glyphs rasterised from the page may stand a pixel off those of the screen: the more
        // text the window holds, the more blocks that shows in.
        QTest::newRow("whole window") << QStringLiteral("window") << 0.04;
        QTest::newRow("command bar") << QStringLiteral("commandBar") << 0.01;
        QTest::newRow("template button") << QStringLiteral("templateButton") << 0.01;
        QTest::newRow("memo's scroll bar") << QStringLiteral("memoScrollBar") << 0.01;
    }
    void printedPageMatchesTheWindowWithoutButtons()
    {
        QFETCH(QString, area);
        QFETCH(double, limit);
        const PrintRun& print = printed();
        const QRect rect = area == u"commandBar"       ? print.commandBar
                           : area == u"templateButton" ? print.templateButton
                           : area == u"memoScrollBar"  ? print.memoScrollBar
                                                       : print.expected.rect();
        const QPoint origin(qRound(PrintableLeftIn * ScreenDpi), qRound(PrintableTopIn * ScreenDpi));
        const QImage onPaper = print.page.copy(QRect(origin, print.expected.size()));
        const double share = differingShare(onPaper, print.expected, rect);
        qInfo("differs from the window in %.2f %% of the area", 100 * share);
        QVERIFY2(share < limit, qPrintable(QString::number(share)));
    }

    // The three phrases of the payment sentence print red over their own words, with no black
    // copy of them, sharp at the printer's resolution.
    void redPhrasesPrintWithoutBlack_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("screen") << ScreenDpi;
        QTest::newRow("300 dpi") << 300;
    }
    void redPhrasesPrintWithoutBlack()
    {
        QFETCH(int, dpi);
        const PrintRun& print = printed();
        QVERIFY(!print.jobs.isEmpty());
        const QImage page =
            dpi == ScreenDpi ? print.page : rasterised(print.jobs.first(), print.folder.path(), dpi);
        const QImage sentence = page.copy(onPage(print.paymentSentence, dpi));
        const QList<ink::Run> black = ink::runs(sentence, ink::isDark);
        const QList<ink::Run> red = ink::phrases(ink::runs(sentence, ink::isRed), black);
        QCOMPARE(red.size(), 3);
        for (const ink::Run& phrase : red) {
            const QImage box =
                sentence.copy(phrase.left, 0, phrase.right - phrase.left + 1, sentence.height());
            QVERIFY(ink::runs(box, ink::isDark).isEmpty());
        }
        QVERIFY(!black.isEmpty() && black.first().right < red[0].left && black.last().left > red[2].right);
    }

    void printFailureLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("documentSent");
        const QString noDefault = QStringLiteral("There is no default printer currently selected.");
        QTest::newRow("scheduler without printers")
            << QString() << QByteArray() << QByteArray() << noDefault << false;
        QTest::newRow("default printer not installed")
            << QStringLiteral("capture") << QByteArray("LPDEST") << QByteArray("ghost") << noDefault << false;
        QTest::newRow("printer cannot be opened")
            << QStringLiteral("capture") << QByteArray("TMPDIR") << QByteArray("/nonexistent/folder")
            << QStringLiteral("Printer selected is not valid.") << false;
        // The scheduler's own words.
        QTest::newRow("queue rejecting jobs")
            << QStringLiteral("rejecting") << QByteArray() << QByteArray()
            << QStringLiteral("Destination \"capture\" is not accepting jobs.") << false;
        QTest::newRow("queue disabled and rejecting")
            << QStringLiteral("disabled rejecting") << QByteArray() << QByteArray()
            << QStringLiteral("Destination \"capture\" is not accepting jobs.") << false;
        QTest::newRow("backend fails") << QStringLiteral("failing") << QByteArray() << QByteArray()
                                       << QStringLiteral("The printer is out of paper.") << true;
        // No password is asked for, on a terminal or elsewhere: the scheduler's refusal is shown.
        QTest::newRow("queue wants a password for jobs")
            << QStringLiteral("password for jobs") << QByteArray() << QByteArray()
            << QStringLiteral("Unauthorized.") << false;
        QTest::newRow("printer wants a password") << QStringLiteral("password for printer") << QByteArray()
                                                  << QByteArray() << QStringLiteral("Unauthorized.") << false;
    }
    void printFailureLeavesTheWindowAsItWas()
    {
        QFETCH(QString, queue);
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        QFETCH(bool, documentSent);
        const auto rule = queue == u"password for jobs"      ? PrivateCups::PasswordRule::JobOperations
                          : queue == u"password for printer" ? PrivateCups::PasswordRule::PrinterLocation
                                                             : PrivateCups::PasswordRule::None;
        const auto noPasswordAgain = qScopeGuard([&] {
            if (rule != PrivateCups::PasswordRule::None)
                cups->requirePassword(PrivateCups::PasswordRule::None);
        });
        QVERIFY(cups->removePrinters());
        if (rule != PrivateCups::PasswordRule::None)
            QVERIFY(cups->requirePassword(rule));
        if (queue == u"failing")
            QVERIFY(cups->addDefaultFailingPrinter());
        else if (!queue.isEmpty())
            QVERIFY(cups->addDefaultCapturePrinter());
        if (queue.contains(u"disabled"))
            QVERIFY(cups->tool(QStringLiteral("cupsdisable"), {QStringLiteral("capture")}));
        if (queue.contains(u"rejecting"))
            QVERIFY(cups->tool(QStringLiteral("cupsreject"), {QStringLiteral("capture")}));
        const qsizetype documents = cups->receivedDocuments().size();
        ShownForm form;
        fillIn(*form);
        const QImage before = form->grab().toImage();
        QList<messagebox::Request> shown;
        bool buttonsBackBeforeBox = false;
        messagebox::setHook([&](const messagebox::Request& request) {
            shown.append(request);
            buttonsBackBeforeBox = form->PMenu->isVisible() && form->SBTemplateInfo->isVisible();
            return messagebox::Answer::Ok;
        });
        const QByteArray saved = qgetenv(variable.constData());
        if (!variable.isEmpty())
            qputenv(variable.constData(), value);
        QElapsedTimer clock;
        clock.start();

        QTest::mouseClick(form->SBPrint, Qt::LeftButton);

        const qint64 waitedMs = clock.elapsed();
        if (!variable.isEmpty())
            saved.isNull() ? qunsetenv(variable.constData()) : qputenv(variable.constData(), saved);
        messagebox::setHook({});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, messagebox::Kind::Error);
        QCOMPARE(shown.first().caption, windowframe::applicationTitle());
        QCOMPARE(shown.first().text, message);
        QCOMPARE(shown.first().buttons, messagebox::Buttons::Ok);
        QVERIFY(buttonsBackBeforeBox);
        // Within the limit the program sets itself for a scheduler that does not answer.
        QVERIFY2(waitedMs < 15000, qPrintable(QString::number(waitedMs)));
        QCOMPARE(form->grab().toImage(), before);
        QCOMPARE(cups->receivedDocuments().size(), documents + (documentSent ? 1 : 0));
    }

    void pausedQueueStillTakesTheJob()
    {
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        QVERIFY(cups->tool(QStringLiteral("cupsdisable"), {QStringLiteral("capture")}));
        const QStringList earlier = cups->printedJobs();
        ShownForm form;
        MessageRecorder messages;
        QTest::mouseClick(form->SBPrint, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(cups->queuedJobs().size(), 1);
        QVERIFY(cups->tool(QStringLiteral("cupsenable"), {QStringLiteral("capture")}));
        QCOMPARE(newOnes(cups->printedJobs(), earlier).size(), 1);
    }

    // A hung scheduler: the window goes on repainting with the bar hidden, and after a bounded
    // wait says what went wrong.
    void stalledSchedulerIsGivenUpOnAndSaidSo()
    {
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        ShownForm form(CommandLimits{.printPatience = 3s});
        MessageRecorder messages;
        const PaintCounter painted(*form->EFirstName);
        int repaintsWhileHidden = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, &*form, [&] {
            repaintsWhileHidden += !form->PMenu->isVisible() && painted.paints > 0;
            form->EFirstName->update();
        });
        ticker.start(200);
        cups->stall();
        QElapsedTimer clock;
        clock.start();

        QTest::mouseClick(form->SBPrint, Qt::LeftButton);

        const qint64 waitedMs = clock.elapsed();
        cups->resume();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Connection timed out.")});
        QVERIFY2(waitedMs < 30000, qPrintable(QString::number(waitedMs)));
        QVERIFY2(repaintsWhileHidden > 10, qPrintable(QString::number(repaintsWhileHidden)));
        QVERIFY(form->PMenu->isVisible() && form->SBTemplateInfo->isVisible());
    }

    // A scheduler on a busy machine may pause between an answer's header and its body: the
    // answer is waited for within the print's time limit, and the page prints once, without a
    // message.
    void slowAnswerIsWaitedFor_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<QByteArray>("toRequestsWith");
        QTest::newRow("answer to the page held 2.5 s") << 2500 << QByteArray("%PDF");
        QTest::newRow("every answer held 1.2 s") << 1200 << QByteArray();
    }
    void slowAnswerIsWaitedFor()
    {
        QFETCH(int, holdMs);
        QFETCH(QByteArray, toRequestsWith);
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        const QStringList earlier = cups->printedJobs();
        SchedulerRelay relay(cups->socket());
        QVERIFY(relay.isListening());
        relay.holdAnswers(std::chrono::milliseconds(holdMs), toRequestsWith);
        relay.useInThisProcess();
        const auto backToScheduler = qScopeGuard([&] { cups->useInThisProcess(); });
        ShownForm form;
        MessageRecorder messages;

        QTest::mouseClick(form->SBPrint, Qt::LeftButton);

        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'|')));
        QVERIFY(relay.answersHeld() > 0);
        QCOMPARE(newOnes(cups->printedJobs(), earlier).size(), 1);
    }

    // A scheduler that crashes while it holds the job and is started again: the message says what
    // happened to the connection, not that the printer is missing.
    void crashedSchedulerIsSaidSo()
    {
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        ShownForm form;
        MessageRecorder messages;
        cups->stall();
        bool restarted = false;
        QTimer::singleShot(300, &*form, [&] {
            cups->crash();
            restarted = cups->restart();
        });

        QTest::mouseClick(form->SBPrint, Qt::LeftButton);

        QVERIFY(restarted);
        // Which of the two the connection saw depends on whether it was writing or reading.
        const QStringList connectionLost{QStringLiteral("Broken pipe."),
                                         QStringLiteral("Connection reset by peer.")};
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(connectionLost.contains(messages.texts().first()), qPrintable(messages.texts().first()));
        QVERIFY(form->PMenu->isVisible() && form->SBTemplateInfo->isVisible());
    }

    // The job goes where lp sends it: to the printer PRINTER names, else the user's own default
    // (lpoptions), else the scheduler's; on that printer's paper.
    void printGoesWhereLpWouldSendIt_data()
    {
        QTest::addColumn<QByteArray>("lpoptions");
        QTest::addColumn<QByteArray>("printerVariable");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("the scheduler's default")
            << QByteArray() << QByteArray() << QStringLiteral("capture") << A4Size;
        QTest::newRow("the user's default")
            << QByteArray("Default USOffice\n") << QByteArray() << QStringLiteral("USOffice") << LetterSize;
        QTest::newRow("PRINTER before the user's default")
            << QByteArray("Default Annex\n") << QByteArray("USOffice") << QStringLiteral("USOffice")
            << LetterSize;
    }
    void printGoesWhereLpWouldSendIt()
    {
        QFETCH(QByteArray, lpoptions);
        QFETCH(QByteArray, printerVariable);
        QFETCH(QString, queue);
        QFETCH(QString, pageSize);
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        QVERIFY(cups->addCapturePrinter(QStringLiteral("USOffice"), PrivateCups::PaperDefault::Letter));
        QVERIFY(cups->addCapturePrinter(QStringLiteral("Annex")));
        QVERIFY(cups->setUserOptions(lpoptions));
        if (!printerVariable.isEmpty())
            qputenv("PRINTER", printerVariable);
        const auto restore = qScopeGuard([&] {
            qunsetenv("PRINTER");
            cups->setUserOptions({});
        });

        const Click click = clickPrint(*cups);

        QVERIFY2(click.messages.isEmpty(), qPrintable(click.messages.join(u"|")));
        QCOMPARE(click.jobs.size(), 1);
        QCOMPARE(PrivateCups::ticketOf(click.jobs.first()).queue, queue);
        QCOMPARE(infoLine(click.jobs.first(), QStringLiteral("Page size")), pageSize);
    }

    // Queues that tell no paper of their own print too, without a word: a class on its first
    // member's paper, a raw queue on the locale's plain paper (A4 here), whose printable area
    // starts where the capture printer's does.
    void classesAndRawQueuesPrint_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("class of two printers") << false << LetterSize;
        QTest::newRow("raw queue") << true << A4Size;
    }
    void classesAndRawQueuesPrint()
    {
        QFETCH(bool, raw);
        QFETCH(QString, pageSize);
        QVERIFY(cups->removePrinters());
        if (raw) {
            QVERIFY(cups->addRawCaptureQueue(QStringLiteral("Raw")));
            QVERIFY(cups->setDefault(QStringLiteral("Raw")));
        } else {
            QVERIFY(cups->addCapturePrinter(QStringLiteral("USOffice"), PrivateCups::PaperDefault::Letter));
            // Either member may print a job of the class: both have the paper, other than the locale's.
            QVERIFY(cups->addCapturePrinter(QStringLiteral("USAnnex"), PrivateCups::PaperDefault::Letter));
            QVERIFY(cups->addClass(QStringLiteral("Pool"),
                                   {QStringLiteral("USOffice"), QStringLiteral("USAnnex")}));
            QVERIFY(cups->setDefault(QStringLiteral("Pool")));
        }

        const Click click = clickPrint(*cups);

        QVERIFY2(click.messages.isEmpty(), qPrintable(click.messages.join(u"|")));
        QCOMPARE(click.jobs.size(), 1);
        QCOMPARE(infoLine(click.jobs.first(), QStringLiteral("Page size")), pageSize);
        const QTemporaryDir folder;
        const QRectF ink = inkInches(click.jobs.first(), folder.path());
        QVERIFY2(isFormAtItsSize(ink), qPrintable(describe(ink)));
    }

    // An administrator's defaults for scaling and pages per sheet leave the form its size; copies
    // and sides are the user's own (lpoptions), else the queue's, as lp asks for them.
    void queueDefaultsLeaveTheFormItsSize_data()
    {
        QTest::addColumn<QByteArray>("lpoptions");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("sides");
        QTest::newRow("the user's copies and sides")
            << QByteArray("Dest capture copies=2 sides=two-sided-long-edge\n") << 2
            << QStringLiteral("sides=two-sided-long-edge");
        QTest::newRow("the queue's copies") << QByteArray() << 3 << QString();
    }
    void queueDefaultsLeaveTheFormItsSize()
    {
        QFETCH(QByteArray, lpoptions);
        QFETCH(int, copies);
        QFETCH(QString, sides);
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        QVERIFY(cups->setQueueDefaults(
            QStringLiteral("capture"),
            {QStringLiteral("number-up-default=2"), QStringLiteral("fit-to-page-default=true"),
             QStringLiteral("print-scaling-default=fill"), QStringLiteral("copies-default=3")}));
        QVERIFY(cups->setUserOptions(lpoptions));
        const auto restore = qScopeGuard([&] { cups->setUserOptions({}); });

        const Click click = clickPrint(*cups);

        QVERIFY2(click.messages.isEmpty(), qPrintable(click.messages.join(u"|")));
        QCOMPARE(click.jobs.size(), 1);
        const PrivateCups::JobTicket ticket = PrivateCups::ticketOf(click.jobs.first());
        QCOMPARE(ticket.copies, copies);
        const QStringList options = ticket.options.split(u' ');
        for (const QString& option : {QStringLiteral("number-up=1"), QStringLiteral("print-scaling=none"),
                                      QStringLiteral("nofit-to-page")})
            QVERIFY2(options.contains(option), qPrintable(ticket.options));
        QVERIFY2(sides.isEmpty() ? !ticket.options.contains(u"sides=") : options.contains(sides),
                 qPrintable(ticket.options));
        QCOMPARE(infoLine(click.jobs.first(), QStringLiteral("Page size")), A4Size);
        const QTemporaryDir folder;
        const QRectF ink = inkInches(click.jobs.first(), folder.path());
        QVERIFY2(isFormAtItsSize(ink), qPrintable(describe(ink)));
    }

    // A driverless printer (IPP Everywhere) gets the form at its size at the corner of the
    // printable area it reports for its default paper (Letter, a quarter inch at every edge).
    void driverlessPrinterGetsTheFormAtItsSize()
    {
        const IppEverywherePrinter printer;
        if (!printer.isRunning())
            QSKIP(qPrintable(printer.failure()));
        QVERIFY(cups->removePrinters());
        QVERIFY2(cups->addIppEverywhereQueue(QStringLiteral("Eve"), printer.uri()),
                 qPrintable(cups->errorLog()));
        QVERIFY(cups->setDefault(QStringLiteral("Eve")));
        ShownForm form;
        MessageRecorder messages;
        fillIn(*form);

        QTest::mouseClick(form->SBPrint, Qt::LeftButton);

        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'|')));
        QTRY_COMPARE_WITH_TIMEOUT(printer.documents().size(), 1, 30000);
        const QString document = printer.documents().first();
        QCOMPARE(infoLine(document, QStringLiteral("Page size")), LetterSize);
        const QTemporaryDir folder;
        const QRect ink = ink::bounds(rasterised(document, folder.path()));
        QVERIFY2(std::abs(ink.left() - 0.25 * ScreenDpi) <= 1 && std::abs(ink.top() - 0.25 * ScreenDpi) <= 1,
                 qPrintable(QStringLiteral("%1, %2").arg(ink.left()).arg(ink.top())));
        QVERIFY2(std::abs(ink.width() / double(ScreenDpi) - 7.52) < 0.03 &&
                     std::abs(ink.height() / double(ScreenDpi) - 7.33) < 0.03,
                 qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
        QVERIFY(cups->removePrinters());
    }

    // The connection to the scheduler breaks while the page is handed over. A page the scheduler
    // holds whole prints, and no message says otherwise; a page it did not get is said to have
    // failed, and leaves no job behind.
    void brokenHandOverIsReportedTruly_data()
    {
        QTest::addColumn<SchedulerRelay::Break>("how");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("printed");
        QTest::newRow("link closed partway through the page")
            << SchedulerRelay::Break::Close << false << false;
        QTest::newRow("scheduler restarted partway through the page")
            << SchedulerRelay::Break::StopReading << true << false;
        QTest::newRow("answer to the whole page lost") << SchedulerRelay::Break::LoseAnswer << false << true;
        QTest::newRow("scheduler restarted as it answers the whole page")
            << SchedulerRelay::Break::LoseAnswer << true << true;
    }
    void brokenHandOverIsReportedTruly()
    {
        QFETCH(SchedulerRelay::Break, how);
        QFETCH(bool, restart);
        QFETCH(bool, printed);
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        SchedulerRelay relay(cups->socket());
        QVERIFY(relay.isListening());
        relay.breakRequest("%PDF", how, 16384);
        relay.useInThisProcess();
        const auto backToScheduler = qScopeGuard([&] { cups->useInThisProcess(); });
        // The scheduler restarts once the relay broke the connection, as a restart breaks it.
        bool restarted = !restart;
        QTimer restarter;
        connect(&restarter, &QTimer::timeout, [&] {
            if (relay.broken() > 0 && !restarted) {
                restarter.stop();
                restarted = cups->restart();
            }
        });
        restarter.start(10);

        const Click click = clickPrint(*cups);

        QVERIFY(restarted);
        QCOMPARE(relay.broken(), 1);
        if (printed) {
            QVERIFY2(click.messages.isEmpty(), qPrintable(click.messages.join(u"|")));
            QCOMPARE(click.jobs.size(), 1);
        } else {
            // What the connection saw, or what the scheduler said it holds.
            const QStringList notReceived{
                QStringLiteral("Broken pipe."), QStringLiteral("Connection reset by peer."),
                QStringLiteral("The print scheduler did not receive the whole document.")};
            QCOMPARE(click.messages.size(), 1);
            QVERIFY2(notReceived.contains(click.messages.first()), qPrintable(click.messages.first()));
            QCOMPARE(click.jobs, QStringList());
        }
        QCOMPARE(cups->queuedJobs(), QStringList());
    }

    // The window closed while the scheduler hangs, or while its answer to the page is held back
    // past the print's time limit: the program ends at once, with its window deleted on close as
    // the program makes it, and leaves no job behind.
    void closingTheWindowWhilePrintingEndsTheProgram_data()
    {
        QTest::addColumn<bool>("asTheProgramMakesIt");
        QTest::addColumn<bool>("answerHeld");
        QTest::newRow("window kept after closing") << false << false;
        QTest::newRow("window deleted on close") << true << false;
        QTest::newRow("answer to the page held back") << true << true;
    }
    void closingTheWindowWhilePrintingEndsTheProgram()
    {
        QFETCH(bool, asTheProgramMakesIt);
        QFETCH(bool, answerHeld);
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        const qsizetype documents = cups->receivedDocuments().size();
        SchedulerRelay relay(cups->socket());
        QVERIFY(relay.isListening());
        relay.holdAnswers(20s, "%PDF");
        if (answerHeld)
            relay.useInThisProcess();
        const auto backToScheduler = qScopeGuard([&] { cups->useInThisProcess(); });
        std::unique_ptr<ShownForm> kept;
        QPointer<TFrOLMA> form;
        if (asTheProgramMakesIt) {
            form = createMainForm();
            QApplication::setActiveWindow(form);
            QVERIFY(QTest::qWaitForWindowExposed(form));
        } else {
            kept = std::make_unique<ShownForm>();
            form = kept->form.get();
        }
        MessageRecorder messages;
        if (!answerHeld)
            cups->stall();
        // The program's own event loop, which the last window's closing ends.
        QTimer::singleShot(0, form, [&] { QTest::mouseClick(form->SBPrint, Qt::LeftButton); });
        QElapsedTimer sinceClosed;
        QTimer closer;
        connect(&closer, &QTimer::timeout, form, [&] {
            if (!answerHeld || relay.answersHeld() > 0) {
                closer.stop();
                sinceClosed.start();
                form->close();
            }
        });
        closer.start(answerHeld ? 10 : 300);
        QTimer givenUp;
        givenUp.setSingleShot(true);
        connect(&givenUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        givenUp.start(20000);

        const int exitCode = QApplication::exec();

        const qint64 waitedMs = sinceClosed.elapsed();
        cups->resume();
        QCOMPARE(exitCode, 0);
        QVERIFY2(waitedMs < 5000, qPrintable(QString::number(waitedMs)));
        QCOMPARE(messages.texts(), QStringList());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(form.isNull(), asTheProgramMakesIt);
        QTRY_COMPARE_WITH_TIMEOUT(cups->queuedJobs(), QStringList(), 5000);
        // A held answer came after the scheduler had the page.
        QCOMPARE(cups->receivedDocuments().size(), documents + (answerHeld ? 1 : 0));
    }

    // A queue that stops itself on the printer's error keeps the page: the user is told so,
    // with the printer's reason, once the command bar is back.
    void stoppedQueueIsReportedWithItsReason()
    {
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultFailingPrinter(PrivateCups::ErrorPolicy::StopPrinter));
        ShownForm form;
        QList<messagebox::Request> shown;
        bool buttonsBackBeforeBox = false;
        messagebox::setHook([&](const messagebox::Request& request) {
            shown.append(request);
            buttonsBackBeforeBox = form->PMenu->isVisible() && form->SBTemplateInfo->isVisible();
            return messagebox::Answer::Ok;
        });
        const auto noHook = qScopeGuard([] { messagebox::setHook({}); });

        QTest::mouseClick(form->SBPrint, Qt::LeftButton);

        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, messagebox::Kind::Information);
        QCOMPARE(shown.first().caption, QStringLiteral("Information"));
        QCOMPARE(
            shown.first().text,
            QStringLiteral("The printer \"failing\" has stopped. The printer is out of paper. The page waits "
                           "in its queue and prints once the printer is started again."));
        QVERIFY(buttonsBackBeforeBox);
        QCOMPARE(cups->queuedJobs().size(), 1);
    }

    // Started from a terminal, the program must not wait there for a password that nobody is
    // asked for: the refusal test runs again in a process of its own with a terminal.
    void passwordIsNeverAskedOnTheTerminal()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        const QByteArray terminal = ::ptsname(master);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setChildProcessModifier([terminal] {
            // A session of its own whose controlling terminal is the pseudo-terminal.
            ::setsid();
            const int fd = ::open(terminal.constData(), O_RDWR);
            ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, STDIN_FILENO);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("printFailureLeavesTheWindowAsItWas:queue wants a password for jobs")});
        QVERIFY(child.waitForStarted());
        const bool ended = child.waitForFinished(40000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        QByteArray asked;
        char buffer[256];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            asked.append(buffer, n);
        const QByteArray said = child.readAll();
        QVERIFY2(!asked.contains("Password") && !said.contains("Password"), (asked + said).constData());
        QVERIFY2(ended && child.exitCode() == 0, said.constData());
    }

    // Clicks that reach the window while the bar is hidden, as the window system delivers them.
    void clicksWhileTheBarIsHiddenGiveNoSecondJob_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double-click") << 0 << true;
        QTest::newRow("second click 40 ms later") << 40 << false;
        QTest::newRow("second click 300 ms later") << 300 << false;
    }
    void clicksWhileTheBarIsHiddenGiveNoSecondJob()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, doubleClick);
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        const QStringList earlier = cups->printedJobs();
        ShownForm form;
        MessageRecorder messages;
        QWindow* window = form->windowHandle();
        const QPoint at = form->SBPrint->mapTo(&*form, form->SBPrint->rect().center());
        bool secondClickDone = false;
        QTimer::singleShot(delayMs, &*form, [&] {
            if (doubleClick)
                QTest::mouseDClick(window, Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
            secondClickDone = true;
        });

        QTest::mouseClick(window, Qt::LeftButton, {}, at);

        QTRY_VERIFY_WITH_TIMEOUT(secondClickDone, 5000);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(newOnes(cups->printedJobs(), earlier).size(), 1);
    }

    // The focused control prints as it would without the focus: no caret, no focus frame, but
    // a selection as it shows.
    void focusMarksStayOffPaper_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("select");
        QTest::newRow("text box with caret") << QStringLiteral("EInstitution") << false;
        QTest::newRow("memo with caret") << QStringLiteral("RTTitle") << false;
        QTest::newRow("check box with focus frame") << QStringLiteral("CBPoster") << false;
        QTest::newRow("text box with selection") << QStringLiteral("EInstitution") << true;
    }
    void focusMarksStayOffPaper()
    {
        QFETCH(QString, control);
        QFETCH(bool, select);
        QVERIFY(cups->removePrinters());
        QVERIFY(cups->addDefaultCapturePrinter());
        ShownForm form;
        MessageRecorder messages;
        fillIn(*form);
        auto* focused = form->findChild<QWidget*>(control);
        QVERIFY(focused);
        const QRect rect(focused->mapTo(&*form, QPoint()), focused->size());
        QTemporaryDir folder;
        // The control on screen and on paper, with the focus in it or in another box.
        const auto printWithFocusIn = [&](QWidget* focus) {
            focus->setFocus(Qt::MouseFocusReason);
            if (auto* box = qobject_cast<QLineEdit*>(focus); box && select)
                box->selectAll();
            const QImage screen = form->grab().toImage().copy(rect);
            const QStringList earlier = cups->printedJobs();
            QTest::mouseClick(form->SBPrint, Qt::LeftButton);
            const QStringList jobs = newOnes(cups->printedJobs(), earlier);
            const QImage page = jobs.size() == 1
                                    ? rasterised(jobs.first(), folder.path()).copy(onPage(rect, ScreenDpi))
                                    : QImage();
            return std::pair{screen, page};
        };
        const auto [screenUnfocused, pageUnfocused] = printWithFocusIn(form->EFirstName);
        QTest::qWait(QApplication::doubleClickInterval());
        const auto [screenFocused, pageFocused] = printWithFocusIn(focused);
        QVERIFY(focused->hasFocus());
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'|')));
        QVERIFY(!pageFocused.isNull() && !pageUnfocused.isNull());
        QVERIFY2(screenFocused != screenUnfocused, "the focus shows on screen");
        if (select) {
            const QColor highlight = focused->palette().color(QPalette::Highlight);
            QVERIFY(countPixels(screenFocused, highlight) > 0);
            QVERIFY(countPixels(pageFocused, highlight) > countPixels(screenFocused, highlight) / 2);
        } else {
            QCOMPARE(pageFocused, pageUnfocused);
        }
    }

    // The PDF engine stores pictures as JPEG unless told otherwise: on paper that blurs
    // edges and arrows.
    void picturesGoToPaperLossless()
    {
        const PrintRun& print = printed();
        QVERIFY(print.sentDocument.startsWith("%PDF"));
        QVERIFY(!print.sentDocument.contains("/DCTDecode"));
    }

    // The memo's scroll bar on paper as the screen shows it, at the printer's resolution: its
    // arrows are shapes, not little pictures, and the track's dots are the window's pixels.
    void memoScrollBarPrintsSharp()
    {
        const PrintRun& print = printed();
        QVERIFY(!print.jobs.isEmpty());
        const int barWidth = print.memoScrollBar.width();
        // No picture as small as a scroll-bar button is in the document.
        const QString images =
            output(QStringLiteral("pdfimages"), {QStringLiteral("-list"), print.jobs.first()});
        QVERIFY(images.startsWith(u"page"));
        for (const QString& line : images.split(u'\n').mid(2)) {
            const QStringList columns = line.simplified().split(u' ');
            if (columns.size() > 4)
                QVERIFY2(columns[3].toInt() > barWidth || columns[4].toInt() > barWidth, qPrintable(images));
        }

        constexpr int Dpi = 600;
        constexpr double DotPixels = Dpi / double(ScreenDpi);
        const QImage bar =
            rasterised(print.jobs.first(), print.folder.path(), Dpi, onPage(print.memoScrollBar, Dpi));
        const int button = qRound(barWidth * DotPixels);
        // Two window pixels, to stay clear of the buttons' bevels.
        const int inset = qRound(2 * DotPixels);
        // Along the middle of the track, its two colours alternate every window pixel.
        const int middle = qRound(bar.width() / 2.0);
        QList<int> shades;
        for (int y = button + inset; y < bar.height() - button - inset; ++y)
            shades.append(qGray(bar.pixel(middle, y)));
        const auto [darkest, lightest] = std::minmax_element(shades.cbegin(), shades.cend());
        QVERIFY2(*lightest - *darkest > 8, "the track prints flat");
        const int between = (*darkest + *lightest) / 2;
        QList<int> runs{1};
        for (qsizetype i = 1; i < shades.size(); ++i) {
            if ((shades[i] > between) == (shades[i - 1] > between))
                ++runs.last();
            else
                runs.append(1);
        }
        runs = runs.mid(1, runs.size() - 2);
        QVERIFY2(runs.size() > 4, qPrintable(QString::number(runs.size())));
        for (const int run : runs)
            QVERIFY2(std::abs(run - DotPixels) <= 1.5, qPrintable(QString::number(run)));

        // The top arrow: a triangle whose width grows row by row, not in steps of whole window
        // pixels as an enlarged picture would.
        const QImage arrow = bar.copy(QRect(0, 0, button, button).adjusted(inset, inset, -inset, -inset));
        const int face = qGray(arrow.pixel(0, 0));
        QList<int> widths;
        for (int y = 0; y < arrow.height(); ++y) {
            int width = 0;
            for (int x = 0; x < arrow.width(); ++x)
                width += qGray(arrow.pixel(x, y)) < face - 24;
            if (width > 0 && !widths.contains(width))
                widths.append(width);
        }
        QVERIFY2(widths.size() > 2 * barWidth / 3, qPrintable(QString::number(widths.size())));
    }

    void templateNoticeShowsHowToPrepareAbstracts()
    {
        ShownForm form;
        MessageRecorder messages;
        QTest::mouseClick(form->SBTemplateInfo, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        const messagebox::Request& box = messages.shown.first();
        QCOMPARE(box.kind, messagebox::Kind::Information);
        QCOMPARE(box.caption, QStringLiteral("Information"));
        QCOMPARE(box.buttons, messagebox::Buttons::Ok);
        QCOMPARE(box.text,
                 QStringLiteral(
                     "Abstracts not exceeding one A4 page written using Times New Roman (size 12, single "
                     "spaced) must be sent by March 31, 2005, either via e-mail or on the diskette. Please "
                     "use MSWord format. You can take abstract template.doc from OLMA 2005 web pages"));
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
