// Save and Open with the real message boxes and file dialogs, answered through their widgets.
#include "platform/text/dateseparator.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/modalscript.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Drives the registration form's Save and Open buttons while a ModalScript of steps answers each
// modal window in turn: it checks texts, filters and proposed names, then presses keys in the
// widgets. initTestCase must run first. It points HOME at a temporary folder holding a dialog
// history, records that folder's files and makes m_dir the current folder, and later tests compare
// against all three. Each test checks that every scripted step was played, then looks at the files
// on disk. Slots run in declaration order, which is why the Save that picks a new folder comes
// last.
const QByteArray OldBytes = "the registration saved before\r\n";

// Labels come in the order box->buttons() returns them, so comparing with a list checks both the
// labels and their order.
QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    return texts;
}

// Checks the box and presses `key` in it.
ModalScript::Step box(const QString& text, const QStringList& buttons, Qt::Key key)
{
    return [=](QWidget* w) {
        auto* b = qobject_cast<QMessageBox*>(w);
        QVERIFY(b);
        QCOMPARE(b->text(), text);
        QCOMPARE(buttonTexts(b), buttons);
        QTest::keyClick(b, key);
    };
}

// Looks the edit up by the object name Qt's widget-based file dialog gives it; findChild yields
// null if no such child exists.
QLineEdit* fileNameEdit(QFileDialog* d)
{
    return d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Every file below `folder`, with its content.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and System are included so that dotted files such as .config/QtProject.conf are
    // listed too, and subfolders are walked.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Each entry pairs the path with its content in hex, so comparing two lists catches
        // changed bytes as well as added or removed files.
        files << path + u' ' + QString::fromLatin1(fileBytes(path).toHex());
    }
    return files;
}

} // namespace

class TestRealDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The user's home: it holds a file dialog history that names another folder.
    QTemporaryDir m_home;
    // The folder the seeded history names; dialogs that read the history would open here instead
    // of in m_dir.
    QTemporaryDir m_elsewhere;
    QStringList m_homeBefore;

private Q_SLOTS:
    void initTestCase()
    {
        // With HOME redirected and XDG_CONFIG_HOME unset, the user's config folder resolves to
        // m_home/.config.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral(".config")));
        // Seeds a Qt file dialog history whose lastVisited names m_elsewhere, so reading it would
        // move the starting folder away from the one checked in dialogsKeepNoSettings.
        QVERIFY(
            writeBytes(m_home.filePath(QStringLiteral(".config/QtProject.conf")),
                       "[FileDialog]\nlastVisited=file://" + QFile::encodeName(m_elsewhere.path()) + '\n'));
        // Taken before the application is set up, so that anything written during setup also shows
        // up as a difference.
        m_homeBefore = filesBelow(m_home.path());
        setUpTestApplication();
        dateseparator::setOverride(u'-');
        // The file dialogs are expected to start in this current folder.
        QDir::setCurrent(m_dir.path());
    }

    // The program keeps no settings: the dialogs read none and write none, whatever HOME holds.
    void dialogsKeepNoSettings()
    {
        ShownForm form;
        fillRequired(*form);
        auto cancelIn = [this](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->directory().absolutePath(), QDir(m_dir.path()).absolutePath());
            QTest::keyClick(fileNameEdit(d), Qt::Key_Escape);
        };
        // The first step takes the notice box with Return and the second cancels the save dialog;
        // the Open dialog then reuses cancelIn.
        ModalScript save({[](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, cancelIn});
        form->SBSave->click();
        QCOMPARE(save.played(), 2);
        ModalScript open({cancelIn});
        form->SBOpen->click();
        QCOMPARE(open.played(), 1);
        // Compared only after both dialogs have closed, so any settings written on closing would
        // be caught.
        QCOMPARE(filesBelow(m_home.path()), m_homeBefore);
    }

    void saveAsksBeforeOverwriting_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("written");
        // Escape on the Yes/No box counts as No, so the file keeps OldBytes.
        QTest::newRow("Esc answers No") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter answers Yes") << int(Qt::Key_Return) << true;
    }
    void saveAsksBeforeOverwriting()
    {
        QFETCH(int, key);
        QFETCH(bool, written);
        const QString target = m_dir.filePath(QStringLiteral("OLMA 2005 Reg Novak Jana.txe"));
        QVERIFY(writeBytes(target, OldBytes));
        ShownForm form;
        fillRequired(*form);

        const QString notice = QStringLiteral(
            " DO NOT change name of the file: \"OLMA 2005 Reg Novak Jana.txe\" Send it to us directly");
        ModalScript script({
            box(notice, {QStringLiteral("OK")}, Qt::Key_Return),
            [](QWidget* w) {
                auto* d = qobject_cast<QFileDialog*>(w);
                QVERIFY(d);
                QCOMPARE(d->windowTitle(), QStringLiteral("Saving Novak Jana OLMA 2005 Registration File"));
                QCOMPARE(d->nameFilters(), QStringList{QStringLiteral("OLMA Registration (*.txe)")});
                QCOMPARE(d->defaultSuffix(), QStringLiteral("txe"));
                // The proposed name has no ".txe"; the dialog's default suffix adds it, giving the
                // existing target.
                QCOMPARE(fileNameEdit(d)->text(), QStringLiteral("OLMA 2005 Reg Novak Jana"));
                QTest::keyClick(fileNameEdit(d), Qt::Key_Return);
            },
            box(QStringLiteral("File exists overwrite?"), {QStringLiteral("&Yes"), QStringLiteral("&No")},
                Qt::Key(key)),
        });
        form->SBSave->click();
        QCOMPARE(script.played(), 3);
        // Yes writes the filled form, whose bytes match the fixture minimal.txe; No leaves the
        // earlier bytes in place.
        QCOMPARE(fileBytes(target), written ? fixture(QStringLiteral("minimal.txe")) : OldBytes);
    }

    void openReadsTheChosenFileAndOffersItAgain()
    {
        const QString path = fixturePath(QStringLiteral("full.txe"));
        ShownForm form;
        ModalScript first({[&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(d->nameFilters(), QStringList{QStringLiteral("OLMA Registration (*.txe)")});
            // A full path typed into the name edit, then Enter, accepts that file directly.
            fileNameEdit(d)->setText(path);
            QTest::keyClick(fileNameEdit(d), Qt::Key_Return);
        }});
        form->SBOpen->click();
        QCOMPARE(first.played(), 1);
        QCOMPARE(form->ELastName->text(), QStringLiteral("Nov\u00e1kov\u00e1"));
        QCOMPARE(form->LSum->text(), QStringLiteral("475"));
        // Kept so that the cancelled second Open can be shown to leave every field as it was.
        const QStringList opened = formSnapshot(*form);

        ModalScript second({[&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            // The second dialog starts in the opened file's folder with its name already filled
            // in.
            QCOMPARE(d->directory().absolutePath(), QFileInfo(path).absolutePath());
            QCOMPARE(fileNameEdit(d)->text(), QStringLiteral("full.txe"));
            QTest::keyClick(fileNameEdit(d), Qt::Key_Escape);
        }});
        form->SBOpen->click();
        QCOMPARE(second.played(), 1);
        QCOMPARE(formSnapshot(*form), opened);
    }

    // A typed name longer than a file name may be is refused with the platform's error at
    // once, and the dialog stays open for another name.
    void saveDialogRefusesANameTooLong_data()
    {
        QTest::addColumn<QString>("typed");
        // 300 ASCII letters exceed the 255-byte name limit of common file systems.
        QTest::newRow("300 letters") << QString(300, u'n');
        // 130 characters of two bytes each in UTF-8 make 260 bytes, so a check that only counts
        // characters would let this through.
        QTest::newRow("130 letters of two bytes") << QString(130, u'\u00e9');
    }
    void saveDialogRefusesANameTooLong()
    {
        QFETCH(QString, typed);
        QTemporaryDir folder;
        ShownForm form;
        fillRequired(*form);
        // Kept so that the last step can check the window it gets is this same dialog.
        QFileDialog* dialog = nullptr;
        ModalScript script({
            [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
            [&](QWidget* w) {
                dialog = qobject_cast<QFileDialog*>(w);
                QVERIFY(dialog);
                dialog->setDirectory(folder.path());
                QLineEdit* edit = fileNameEdit(dialog);
                edit->setText(typed);
                // Enter once this step is over, so that the box it brings is the next step.
                QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
            },
            box(QStringLiteral("Invalid filename."), {QStringLiteral("OK")}, Qt::Key_Return),
            [&](QWidget* w) {
                // The fourth modal being the same dialog shows that it stayed open after the error
                // box.
                QCOMPARE(w, dialog);
                QTest::keyClick(fileNameEdit(dialog), Qt::Key_Escape);
            },
        });
        form->SBSave->click();
        QCOMPARE(script.played(), 4);
        // Nothing may have been created in the folder, not even an empty file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Accepting the proposed name saves under the name the notice gave, ".txe" included. The
    // dialogs of later Saves start in the folder chosen here: this comes last.
    void savesUnderTheNoticesName_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "Novak"
                               << "Jana" << QString() << "OLMA 2005 Reg Novak Jana.txe";
        // A trailing dot is kept, so "J." followed by ".txe" gives "J..txe".
        QTest::newRow("name ending in a dot") << "Kowalski"
                                              << "J." << QString() << "OLMA 2005 Reg Kowalski J..txe";
        QTest::newRow("dot inside") << "St. John"
                                    << "Mary" << QString() << "OLMA 2005 Reg St. John Mary.txe";
        // A name typed with its own extension is saved as typed, with no ".txe" added.
        QTest::newRow("typed with an extension of its own") << "Kowalski"
                                                            << "J."
                                                            << "mine.dat"
                                                            << "mine.dat";
        // The prefix "OLMA 2005 Reg " has 14 characters, 237 L and ".txe" add 4 more, making 255.
        // The last name is cut to fit, and the first name is dropped.
        QTest::newRow("too long for a file name")
            << QString(240, u'L') << "Jan" << QString()
            << QStringLiteral("OLMA 2005 Reg ") + QString(237, u'L') + QStringLiteral(".txe");
    }
    void savesUnderTheNoticesName()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        ShownForm form;
        fillRequired(*form, last, first);
        ModalScript script({
            [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
            [&](QWidget* w) {
                auto* d = qobject_cast<QFileDialog*>(w);
                QVERIFY(d);
                // A fresh folder per row, so the single-entry listing below holds only this row's
                // file.
                d->setDirectory(folder.path());
                if (!typed.isEmpty())
                    fileNameEdit(d)->setText(typed);
                QTest::keyClick(fileNameEdit(d), Qt::Key_Return);
            },
        });
        form->SBSave->click();
        QCOMPARE(script.played(), 2);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});
        // The file must hold exactly the bytes the form itself produces for registration.
        QCOMPARE(fileBytes(folder.filePath(saved)), registrationBytes(*form));
    }
};

// QTEST_MAIN runs the slots in the order declared above.
QTEST_MAIN(TestRealDialogs)
#include "tst_realdialogs.moc"
