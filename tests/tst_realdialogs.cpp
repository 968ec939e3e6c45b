// Save and Open with the real message boxes and file dialogs, answered through their widgets.
#include "platform/dateseparator.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/modalscript.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray OldBytes = "the registration saved before\r\n";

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

QLineEdit* fileNameEdit(QFileDialog* d)
{
    return d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace

class TestRealDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestApplication();
        dateseparator::setOverride(u'-');
        QDir::setCurrent(m_dir.path());
    }

    void saveAsksBeforeOverwriting_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("written");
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
        form->ELastName->setText(QStringLiteral("Novak"));
        form->EFirstName->setText(QStringLiteral("Jana"));
        form->EEmail->setText(QStringLiteral("jana.novak@example.org"));
        form->EInstitution->setText(QStringLiteral("Institute of Physics"));
        form->CBRadiatChem->setChecked(true);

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
                QCOMPARE(fileNameEdit(d)->text(), QStringLiteral("OLMA 2005 Reg Novak Jana"));
                QTest::keyClick(fileNameEdit(d), Qt::Key_Return);
            },
            box(QStringLiteral("File exists overwrite?"), {QStringLiteral("&Yes"), QStringLiteral("&No")},
                Qt::Key(key)),
        });
        form->SBSave->click();
        QCOMPARE(script.played(), 3);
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
            fileNameEdit(d)->setText(path);
            QTest::keyClick(fileNameEdit(d), Qt::Key_Return);
        }});
        form->SBOpen->click();
        QCOMPARE(first.played(), 1);
        QCOMPARE(form->ELastName->text(), QStringLiteral("Nov\u00e1kov\u00e1"));
        QCOMPARE(form->LSum->text(), QStringLiteral("475"));
        const QStringList opened = formSnapshot(*form);

        ModalScript second({[&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->directory().absolutePath(), QFileInfo(path).absolutePath());
            QCOMPARE(fileNameEdit(d)->text(), QStringLiteral("full.txe"));
            QTest::keyClick(fileNameEdit(d), Qt::Key_Escape);
        }});
        form->SBOpen->click();
        QCOMPARE(second.played(), 1);
        QCOMPARE(formSnapshot(*form), opened);
    }
};

QTEST_MAIN(TestRealDialogs)
#include "tst_realdialogs.moc"
