#include "support/formfixture.h"

#include "fileio/platformerror.h"
#include "platform/errorbox.h"
#include "platform/handlerguard.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>

// Runs `act` on the real modal box once it is open; a box that a failed check left open is closed.
static void whenBoxOpens(const std::function<void(QMessageBox*)>& act)
{
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        act(box);
        if (QApplication::activeModalWidget() == box)
            box->close();
    });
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
        QCOMPARE(errorbox::applicationTitleFor(path), title);
    }

    void fullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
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
        const QString folder = folderExists ? dir.path() : dir.filePath(QStringLiteral("gone"));
        QCOMPARE(IoError::fromErrno(err, folder + QStringLiteral("/a.txe")).message(), text);
    }

    // A system's own number shown as a code would name another error; only ENOENT and
    // "File not found" share their number by meaning.
    void noErrnoIsShownAsItsOwnNumber()
    {
        for (int err = 1; err < 134; ++err) {
            if (err != ENOENT)
                QVERIFY2(IoError::codeForErrno(err, QStringLiteral("/tmp/a.txe")) != err,
                         qPrintable(QString::number(err)));
        }
    }

    void escapingErrorReachesTheErrorBoxAndTheProgramGoesOn()
    {
        MessageRecorder boxes;
        int after = 0;
        runGuarded([] { throw IoError(iocode::FileNotFound); });
        runGuarded([] { throw std::runtime_error("bad"); });
        runGuarded([] { throw std::bad_alloc(); });
        runGuarded([&] { ++after; });
        QCOMPARE(after, 1);
        QCOMPARE(boxes.shown.size(), 3);
        QCOMPARE(boxes.shown[0].kind, messagebox::Kind::Error);
        QCOMPARE(boxes.shown[0].caption, errorbox::applicationTitleFor(QStringLiteral("tst_errors")));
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
            if (key)
                QTest::keyClick(box, Qt::Key(key), key == Qt::Key_N ? Qt::AltModifier : Qt::NoModifier);
            else
                box->close();
        });
        QCOMPARE(messagebox::askYes(QStringLiteral("File exists overwrite?")), consent);
    }
};

QTEST_MAIN(TestErrors)
#include "tst_errors.moc"
