/*
 * Tests the program's error handling and message boxes: the application title derived from a
 * program path, the full stop added to messages, the texts IoError gives for errno values,
 * runGuarded turning escaping exceptions into an error box, and the real modal boxes' buttons,
 * keys and icons. Tests that open a real box first queue their checks with whenBoxOpens, because
 * the call that shows the box blocks in the box's own event loop until something closes it. The
 * icon tests depend on the test platform offering screens of pixel ratios 1, 1.5, 2 and 3.
 */
#include "support/formfixture.h"

#include "fileio/platformerror.h"
#include "platform/dialogs/errorbox.h"
#include "platform/dialogs/handlerguard.h"
#include "platform/windowing/applicationtitle.h"
#include "platform/windowing/windowframe.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <functional>
#include <memory>

// Runs `act` on the real modal box once it is open; a box that a failed check left open is closed.
static void whenBoxOpens(const std::function<void(QMessageBox*)>& act)
{
    // The zero-delay timer is queued before the box opens and fires inside the box's modal event
    // loop, when the box is already the active modal widget. A QVERIFY failure here only returns
    // from the lambda, so act is then skipped.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        act(box);
        // A box that act already dismissed, for example with a key click, is no longer the active
        // modal widget and is left alone. Closing a box that is still open ends its loop, so the
        // call that showed it can return.
        if (QApplication::activeModalWidget() == box)
            box->close();
    });
}

// The screen of the test's platform (tests/data/four-scales.json) with that pixel ratio.
static QScreen* screenOfRatio(qreal ratio)
{
    // The first screen whose ratio matches is returned. qFuzzyCompare works here because no ratio
    // is zero.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    }
    // No screen has that ratio; the caller reports this through its QVERIFY2.
    return nullptr;
}

// How many pixels of two pictures of one size differ by more than `tolerance` in a channel.
static int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // Converting both images to one format makes the values from pixel() comparable whatever
    // formats the images had. Only a's size is walked, so b must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            // A pixel counts once, as a bool added as 0 or 1, when its largest channel difference
            // passes the tolerance. For example, channel differences of 1, 3, 0 and 0 with
            // tolerance 2 give a maximum of 3, which is more than 2, so the pixel counts.
            differing +=
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) > tolerance;
        }
    }
    return differing;
}

// Shows a box of that kind as the program does: its error and information boxes, and Qt's own
// warning and question boxes, as its file dialog shows them.
static void showBox(const QString& kind)
{
    // The error box comes through runGuarded catching an IoError. Each branch blocks until
    // whenBoxOpens's action closes the box.
    if (kind == QLatin1String("error"))
        runGuarded([] { throw IoError(iocode::AccessDenied); });
    else if (kind == QLatin1String("information"))
        messagebox::information(QStringLiteral("Saved."));
    else if (kind == QLatin1String("warning"))
        QMessageBox::warning(windowframe::owner(), QStringLiteral("Delete"), QStringLiteral("Delete it?"));
    else
        QMessageBox::question(windowframe::owner(), QStringLiteral("Question"), QStringLiteral("Sure?"));
}

// Gives the classic style's standard pixmap that the ratio-1 icon is compared with. Any kind other
// than error, information or warning gets the question picture.
static QStyle::StandardPixmap classicPictureOf(const QString& kind)
{
    if (kind == QLatin1String("error"))
        return QStyle::SP_MessageBoxCritical;
    if (kind == QLatin1String("information"))
        return QStyle::SP_MessageBoxInformation;
    return kind == QLatin1String("warning") ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxQuestion;
}

class TestErrors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }

    void applicationTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // The rows expect the extension to be dropped, along with everything from the first dot
        // on, the first character kept as it is and the rest lower-cased. For example,
        // "OLMAS2005_Reg" becomes "O" followed by "lmas2005_reg".
        QTest::newRow("program") << QStringLiteral("/usr/bin/OLMAS2005_Reg")
                                 << QStringLiteral("Olmas2005_reg");
        QTest::newRow("extension") << QStringLiteral("C:/Apps/REGFORM.EXE") << QStringLiteral("Regform");
        QTest::newRow("first dot") << QStringLiteral("/x/my.Prog.exe") << QStringLiteral("my");
        QTest::newRow("first kept") << QStringLiteral("oLMA") << QStringLiteral("olma");
    }
    void applicationTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(windowframe::applicationTitleFor(path), title);
    }

    void fullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // A full stop is added after a letter or a digit, non-ASCII letters included, but not
        // after punctuation or a bracket, and not to an empty message.
        QTest::newRow("letter") << QStringLiteral("File not found") << QStringLiteral("File not found.");
        QTest::newRow("digit") << QStringLiteral("I/O error 112") << QStringLiteral("I/O error 112.");
        QTest::newRow("exclamation") << QStringLiteral("Stop!") << QStringLiteral("Stop!");
        QTest::newRow("stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("bracket") << QStringLiteral("(a)") << QStringLiteral("(a)");
        QTest::newRow("beyond ascii") << QStringLiteral("Łódź") << QStringLiteral("Łódź.");
        QTest::newRow("empty") << QString() << QString();
    }
    void fullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorbox::withFullStop(message), shown);
    }

    void ioErrorTexts_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("text");
        // Whether the path's folder exists decides between "File not found" and "Invalid filename"
        // for ENOENT. Several other errno values share one text.
        QTest::newRow("missing file") << ENOENT << true << QStringLiteral("File not found");
        QTest::newRow("missing folder") << ENOENT << false << QStringLiteral("Invalid filename");
        QTest::newRow("refused") << EACCES << true << QStringLiteral("File access denied");
        QTest::newRow("read-only") << EROFS << true << QStringLiteral("File access denied");
        QTest::newRow("open files") << EMFILE << true << QStringLiteral("Too many open files");
        QTest::newRow("disk full") << ENOSPC << true << QStringLiteral("I/O error 112");
        QTest::newRow("name refused") << ENAMETOOLONG << true << QStringLiteral("I/O error 123");
        QTest::newRow("busy") << ETXTBSY << true << QStringLiteral("I/O error 32");
        QTest::newRow("link loop") << ELOOP << true << QStringLiteral("Invalid filename");
        QTest::newRow("no such device") << ENXIO << true << QStringLiteral("File access denied");
        QTest::newRow("file too large") << EFBIG << true << QStringLiteral("File too large");
        QTest::newRow("device failed") << EIO << true << QStringLiteral("I/O error 1117");
    }
    void ioErrorTexts()
    {
        QFETCH(int, err);
        QFETCH(bool, folderExists);
        QFETCH(QString, text);
        QTemporaryDir dir;
        // In the missing-folder row, the path lies under "gone", which is never created inside the
        // temporary folder.
        const QString folder = folderExists ? dir.path() : dir.filePath(QStringLiteral("gone"));
        QCOMPARE(IoError::fromErrno(err, folder + QStringLiteral("/a.txe")).message(), text);
    }

    // A system's own number shown as a code would name another error; only ENOENT and
    // "File not found" share their number by meaning.
    void noErrnoIsShownAsItsOwnNumber()
    {
        // Checks every errno from 1 to 133, each against one path.
        for (int err = 1; err < 134; ++err) {
            if (err != ENOENT)
                QVERIFY2(IoError::codeForErrno(err, QStringLiteral("/tmp/a.txe")) != err,
                         qPrintable(QString::number(err)));
        }
    }

    void escapingErrorReachesTheErrorBoxAndTheProgramGoesOn()
    {
        // The recorder collects the boxes runGuarded shows, in order, in its shown list, which the
        // checks below read.
        MessageRecorder boxes;
        int after = 0;
        // Each exception reaches a box: IoError with its own text, runtime_error with what(), and
        // bad_alloc as "Out of memory.". The fourth call runs normally, which shows the guard
        // returned after each catch.
        runGuarded([] { throw IoError(iocode::FileNotFound); });
        runGuarded([] { throw std::runtime_error("bad"); });
        runGuarded([] { throw std::bad_alloc(); });
        runGuarded([&] { ++after; });
        QCOMPARE(after, 1);
        QCOMPARE(boxes.shown.size(), 3);
        QCOMPARE(boxes.shown[0].kind, messagebox::Kind::Error);
        // The caption is the title derived from this test program's name.
        QCOMPARE(boxes.shown[0].caption, windowframe::applicationTitleFor(QStringLiteral("tst_errors")));
        QCOMPARE(boxes.shown[0].text, QStringLiteral("File not found."));
        QCOMPARE(boxes.shown[0].buttons, messagebox::Buttons::Ok);
        QCOMPARE(boxes.shown[1].text, QStringLiteral("bad."));
        QCOMPARE(boxes.shown[2].text, QStringLiteral("Out of memory."));
    }

    void realErrorBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("escape") << int(Qt::Key_Escape);
    }
    void realErrorBox()
    {
        QFETCH(int, key);
        bool seen = false;
        whenBoxOpens([&](QMessageBox* box) {
            seen = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("tst_errors"));
            QCOMPARE(box->text(), QStringLiteral("File access denied."));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().first()->text(), QStringLiteral("OK"));
            // Both Enter and Escape close a box whose only button is OK. The seen flag proves the
            // callback ran before runGuarded returned.
            QTest::keyClick(box, Qt::Key(key));
        });
        runGuarded([] { throw IoError(iocode::AccessDenied); });
        QVERIFY(seen);
    }

    void realQuestionBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("consent");
        QTest::newRow("enter is Yes") << int(Qt::Key_Return) << true;
        QTest::newRow("escape is No") << int(Qt::Key_Escape) << false;
        QTest::newRow("n is No") << int(Qt::Key_N) << false;
        // A key of 0 stands for closing the box without pressing a key.
        QTest::newRow("close box") << 0 << false;
    }
    void realQuestionBox()
    {
        QFETCH(int, key);
        QFETCH(bool, consent);
        whenBoxOpens([&](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Information"));
            QCOMPARE(box->icon(), QMessageBox::Information);
            QStringList texts;
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            texts.sort();
            QCOMPARE(texts, (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")}));
            // The N key is sent with Alt, as the mnemonic of "&No". Closing the box without
            // choosing must count as No.
            if (key)
                QTest::keyClick(box, Qt::Key(key), key == Qt::Key_N ? Qt::AltModifier : Qt::NoModifier);
            else
                box->close();
        });
        QCOMPARE(messagebox::askYes(QStringLiteral("File exists overwrite?")), consent);
    }

    // A box's icon is drawn for the screen it is on: the vector drawing at that screen's pixel
    // ratio, no 32 x 32 bitmap enlarged; at ratio 1 the classic bitmap, but for a few pixels.
    void realBoxIconIsDrawnForItsScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<qreal>>("screens");
        // The loops make 20 rows: four kinds at four scales each, plus one row per kind that moves
        // the box from ratio 3 to ratio 1.
        for (const char* kind : {"error", "information", "warning", "question"}) {
            for (const qreal scale : {1.0, 1.5, 2.0, 3.0})
                QTest::addRow("%s at %g", kind, scale) << QString::fromLatin1(kind) << QList<qreal>{scale};
            QTest::addRow("%s moved from 3 to 1", kind) << QString::fromLatin1(kind) << QList<qreal>{3, 1};
        }
    }
    void realBoxIconIsDrawnForItsScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QList<qreal>, screens);
        QPixmap icon;
        whenBoxOpens([&](QMessageBox* box) {
            // As when the box opens on, or is dragged to, a monitor of each scale in turn.
            for (const qreal ratio : screens) {
                QScreen* screen = screenOfRatio(ratio);
                QVERIFY2(screen, "the screens of tests/data/four-scales.json");
                // Setting the screens in turn works like moving the box. The icon is read only
                // after the last screen, so it has to be redrawn for that one.
                box->windowHandle()->setScreen(screen);
            }
            icon = box->iconPixmap();
        });
        showBox(kind);
        const qreal ratio = screens.constLast();
        QCOMPARE(icon.devicePixelRatio(), ratio);
        // The expected pixel size is 32 logical pixels times the ratio, for example 48 x 48 at 1.5
        // and 96 x 96 at 3.
        const QSize pixels = (QSizeF(32, 32) * ratio).toSize();
        QCOMPARE(icon.size(), pixels);
        // At ratio 1 the icon is compared with the classic Windows style bitmap at tolerance 0,
        // and at most 20 of its 1024 pixels may differ.
        if (ratio == 1) {
            const std::unique_ptr<QStyle> classic(QStyleFactory::create(QStringLiteral("Windows")));
            const QImage bitmap = classic->standardIcon(classicPictureOf(kind)).pixmap(32, 32).toImage();
            const int differing = differingPixels(icon.toImage(), bitmap, 0);
            QVERIFY2(differing <= 20, qPrintable(QStringLiteral("%1 of 1024 pixels differ").arg(differing)));
        } else {
            // At other ratios the kind's SVG asset is rendered onto a transparent image of the
            // expected size. Every pixel of the icon must then match it within 2 in each channel.
            QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            QSvgRenderer(QStringLiteral(OLMA_ASSETS "/box-%1.svg").arg(kind)).render(&painter);
            painter.end();
            QCOMPARE(differingPixels(icon.toImage(), drawn, 2), 0);
        }
    }
};

// Creates the application and runs every test slot of TestErrors.
QTEST_MAIN(TestErrors)
#include "tst_errors.moc"
