// The registration file read and written through the form: exact bytes, round trips, the
// fee after reading, and files that were never written by the program.
#include "platform/text/codepage.h"
#include "platform/text/dateseparator.h"
#include "support/formfixture.h"
#include "support/formsnapshot.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a registration from the minimal.txe fixture with its fifth line replaced by
// `institution`. Splitting at LF leaves the CR on each piece, so the CR is put back, and joining
// at LF restores the CRLF ends of the other lines. LF bytes inside `institution` stay inside that
// line: the hostile-file row for huge-line.txe expects the whole value back in EInstitution.
QByteArray withInstitution(const QByteArray& institution)
{
    QList<QByteArray> lines = fixture(QStringLiteral("minimal.txe")).split('\n');
    lines[4] = institution + '\r';
    return lines.join('\n');
}

} // namespace

class TestRegistrationFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Six MiB of 'x' (6 291 456 bytes) with an LF at every 997th byte, starting at byte 0. It is
    // the institution line of huge-line.txe and also that row's expected EInstitution text.
    QByteArray m_hugeLine;

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestApplication();
        // Dates are read with '-' as the system's separator in every test. dateLine switches to
        // '/' only while it reads.
        dateseparator::setOverride(u'-');
        m_hugeLine = QByteArray(6 * 1024 * 1024, 'x');
        for (qsizetype i = 0; i < m_hugeLine.size(); i += 997)
            m_hugeLine[i] = '\n';
        // Written once into the test case's temporary folder and read by two data-driven tests, so
        // all their rows see the same file.
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("huge-line.txe")), withInstitution(m_hugeLine)));
    }

    void fullFormWritesItsLinesByteForByte()
    {
        ShownForm form;
        fillFull(*form);
        // The full form's bytes must equal full.txe exactly. The total 475 is the 325 room fee
        // plus 150 for the accompanying person, as the first row of feeAfterReading shows.
        QCOMPARE(registrationBytes(*form), fixture(QStringLiteral("full.txe")));
        QCOMPARE(form->LSum->text(), QStringLiteral("475"));
    }

    // The full form comes back whole after Save and Open, whatever the memo held: Open gives the
    // title back as it was, so Save writes the same block.
    void filledFormComesBackWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("untouched memo") << QStringLiteral("\r\n");
        QTest::newRow("empty memo") << QString();
        QTest::newRow("three lines") << fullTitle();
        QTest::newRow("no final break") << QStringLiteral("one\r\ntwo");
        QTest::newRow("empty lines inside") << QStringLiteral("\r\n\r\na\r\n\r\n");
        QTest::newRow("lone LF inside a line") << QStringLiteral("a\nb\r\n");
        QTest::newRow("blank and dashes") << QStringLiteral(" --- \r\n--\r\n----");
        // 40 000 lines. Every seventh line (0, 7, 14, ...) is empty; each other line is "line", an
        // LF and its index. They are joined by CRLF and end with a final CRLF, so the lone LFs
        // inside them must not end a line when the file is read back.
        QStringList lines;
        for (int i = 0; i < 40'000; ++i)
            lines << (i % 7 == 0 ? QString() : QStringLiteral("line\n%1").arg(i));
        QTest::newRow("longer than the memo shows") << lines.join(QStringLiteral("\r\n")) + u'\r' + u'\n';
    }
    void filledFormComesBackWhole()
    {
        QFETCH(QString, title);
        ShownForm original;
        fillFull(*original);
        original->RTTitle->setText(title);
        const QByteArray first = registrationBytes(*original);

        // A second form reads the saved bytes. Its title, its whole snapshot and the bytes it
        // saves again must all match the first form's.
        ShownForm reopened;
        readBytes(*reopened, first);
        QCOMPARE(reopened->RTTitle->text(), title);
        QCOMPARE(formSnapshot(*reopened), formSnapshot(*original));
        QCOMPARE(registrationBytes(*reopened), first);
    }

    // Files the program writes come back byte for byte after reading, whatever bytes their
    // texts hold.
    void savedFileComesBackByteForByte_data()
    {
        QTest::addColumn<QString>("path");
        // Four fixtures the program wrote, plus the 6 MiB file made in initTestCase.
        for (const char* name : {"minimal.txe", "full.txe", "every-text-byte.txe", "double-alone.txe"})
            QTest::newRow(name) << fixturePath(QString::fromLatin1(name));
        QTest::newRow("line of 6 MB") << m_dir.filePath(QStringLiteral("huge-line.txe"));
    }
    void savedFileComesBackByteForByte()
    {
        QFETCH(QString, path);
        const QByteArray bytes = fileBytes(path);
        ShownForm form;
        readBytes(*form, bytes);
        // QVERIFY on == reports a mismatch without printing both byte arrays, which for the 6 MiB
        // row would be very large.
        QVERIFY(registrationBytes(*form) == bytes);
    }

    void hostileFileIsReadAsLines_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("institution");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("poster");
        QTest::addColumn<QString>("total");
        const QString nov = QStringLiteral("Nov\u00e1kov\u00e1");
        const QString lodz = QStringLiteral("Politechnika \u0141\u00f3d\u017a");
        // A file with CR alone as line end is read field by field, while lf-only.txe leaves every
        // field empty. So CR alone ends a line and LF alone does not; huge-line.txe shows the
        // same, with its LFs kept in the institution.
        QTest::newRow("CR line ends") << fixturePath(QStringLiteral("cr-only.txe")) << QStringLiteral("Novak")
                                      << QStringLiteral("Institute of Physics") << QStringLiteral("\r\n")
                                      << QString() << false << QStringLiteral("275");
        QTest::newRow("LF line ends: one line")
            << fixturePath(QStringLiteral("lf-only.txe")) << QString() << QString() << QString() << QString()
            << false << QStringLiteral("275");
        // Reading stops at the 1A byte, so the title ends at "Radi". A file that ends inside the
        // title gives the title read so far, without a closing line break.
        QTest::newRow("1A inside the title") << fixturePath(QStringLiteral("eof-mark-in-title.txe")) << nov
                                             << lodz << QStringLiteral("Electron transfer in ice\r\nRadi")
                                             << QString() << true << QStringLiteral("275");
        QTest::newRow("ends inside the title")
            << fixturePath(QStringLiteral("ends-in-title.txe")) << nov << lodz
            << QStringLiteral("Electron transfer in ice\r\nRadicals at 77 K") << QString() << true
            << QStringLiteral("275");
        // An empty file and a picture leave every shown field empty and the total at 275. That is
        // the fee for a single room with no accompanying person, as the last row of
        // feeAfterReading shows.
        QTest::newRow("empty file") << fixturePath(QStringLiteral("empty.txe")) << QString() << QString()
                                    << QString() << QString() << false << QStringLiteral("275");
        QTest::newRow("picture") << fixturePath(QStringLiteral("picture.png")) << QString() << QString()
                                 << QString() << QString() << false << QStringLiteral("275");
        QTest::newRow("bytes 00 to FF")
            << fixturePath(QStringLiteral("all-bytes.txe"))
            << codepage::decode(QByteArray::fromHex("0e0f10111213141516171819")) << QString() << QString()
            << QString() << false << QStringLiteral("275");
        QTest::newRow("line of 6 MB")
            << m_dir.filePath(QStringLiteral("huge-line.txe")) << QStringLiteral("Novak")
            << codepage::decode(m_hugeLine) << QStringLiteral("\r\n") << QString() << false
            << QStringLiteral("275");
    }
    void hostileFileIsReadAsLines()
    {
        QFETCH(QString, path);
        ShownForm form;
        // These values are set before reading. The rows that expect empty fields and an unchecked
        // box show that reading replaces them, even where the file has nothing for them.
        form->CBPoster->setChecked(true);
        form->ELastName->setText(QStringLiteral("previous"));
        form->EExtraNotes->setText(QStringLiteral("previous"));
        readBytes(*form, fileBytes(path));
        QTEST(form->ELastName->text(), "lastName");
        QFETCH(QString, institution);
        // QVERIFY2 keeps the 6 MiB institution out of the failure message.
        QVERIFY2(form->EInstitution->text() == institution, "institution differs");
        QTEST(form->RTTitle->text(), "title");
        QTEST(form->EExtraNotes->text(), "notes");
        QTEST(form->CBPoster->isChecked(), "poster");
        QTEST(form->LSum->text(), "total");
    }

    // A file that is no registration still reads into a form that saves and reads back the same.
    void anyFileSettlesAfterOneRound_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* name : {"binary.bin", "picture.png", "all-bytes.txe", "lf-only.txe", "cr-only.txe",
                                 "eof-mark-in-title.txe", "no-with-name.txe"})
            QTest::newRow(name) << fixturePath(QString::fromLatin1(name));
    }
    void anyFileSettlesAfterOneRound()
    {
        QFETCH(QString, path);
        ShownForm first;
        readBytes(*first, fileBytes(path));
        const QByteArray once = registrationBytes(*first);
        // The second read uses a fresh form because no-with-name.txe reads differently into a form
        // that has already read it, as the last two rows of feeAfterReading show.
        ShownForm second;
        readBytes(*second, once);
        // One save settles whatever the file held. The second round must change neither the form
        // nor the bytes.
        QCOMPARE(formSnapshot(*second), formSnapshot(*first));
        QCOMPARE(registrationBytes(*second), once);
    }

    // The fee is never read from the file: the handlers that setting the controls runs make it.
    void feeAfterReading_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shownAccompanying");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("accompanying");
        QTest::addColumn<QString>("fee");
        // The fee column joins LSum1, LSum2 and LSum as "a+b=total", for example 325+150=475.
        // `shownAccompanying` is typed into EAFirstName before reading, and `reads` is how many
        // times the same file is read into the one form.
        QTest::newRow("senior with accompanying person")
            << "full.txe" << QString() << 1 << "RBSeniorOcc" << true << QStringLiteral("325+150=475");
        QTest::newRow("double alone over an accompanying name")
            << "double-alone.txe" << QStringLiteral("Adam") << 1 << "RBDoubleOcc" << false
            << QStringLiteral("250+0=250");
        // The same file gives 425 after one read and 275 after two. With a name already shown, the
        // accompanying box is checked after the first read and unchecked after the second, so the
        // fee depends on what the form showed before and not on the file alone.
        QTest::newRow("hand-edited No with a name, first read")
            << "no-with-name.txe" << QStringLiteral("Adam") << 1 << "RBSingleOcc" << true
            << QStringLiteral("275+150=425");
        QTest::newRow("hand-edited No with a name, second read")
            << "no-with-name.txe" << QStringLiteral("Adam") << 2 << "RBSingleOcc" << false
            << QStringLiteral("275+0=275");
    }
    void feeAfterReading()
    {
        QFETCH(QString, file);
        QFETCH(QString, shownAccompanying);
        QFETCH(int, reads);
        QFETCH(QString, room);
        ShownForm form;
        form->EAFirstName->setText(shownAccompanying);
        for (int i = 0; i < reads; ++i)
            readBytes(*form, fixture(file));
        // findChild looks up the radio button by the object name given in the `room` column.
        QCOMPARE(form->findChild<QRadioButton*>(room)->isChecked(), true);
        QTEST(form->CBAccNonP->isChecked(), "accompanying");
        QTEST(form->LSum1->text() + u'+' + form->LSum2->text() + u'=' + form->LSum->text(), "fee");
    }

    // A date in the file's layout keeps its fields whatever separator wrote it.
    void dateLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // A line that uses one separator twice, with no digit at either separator, keeps its
        // fields and shows them with '/'. Blanks inside fields stay, and short fields such as
        // "1/2/3" are right-aligned as " 1/ 2/ 3". Mixed separators, a letter, digits at the
        // separators and a four-digit year all show "04/  /  ".
        QTest::newRow("this system's separator") << "12/31/04"
                                                 << "12/31/04";
        QTest::newRow("dashes") << "12-31-04"
                                << "12/31/04";
        QTest::newRow("full stops") << "12.31.04"
                                    << "12/31/04";
        QTest::newRow("blanks as separators") << "12 31 04"
                                              << "12/31/04";
        QTest::newRow("untouched box elsewhere") << "  .  .  "
                                                 << "  /  /  ";
        QTest::newRow("eight blanks") << "        "
                                      << "  /  /  ";
        QTest::newRow("partly filled") << "1 -  -05"
                                       << "1 /  /05";
        QTest::newRow("two separators differ") << "12-31.04"
                                               << "04/  /  ";
        QTest::newRow("a letter in a field") << "1a-31-04"
                                             << "04/  /  ";
        QTest::newRow("digits at the separators") << "12431404"
                                                  << "04/  /  ";
        QTest::newRow("four-digit year") << "12-31-2004"
                                         << "04/  /  ";
        QTest::newRow("short fields") << "1/2/3"
                                      << " 1/ 2/ 3";
        QTest::newRow("empty line") << ""
                                    << "  /  /  ";
    }
    void dateLine()
    {
        QFETCH(QString, line);
        // The override is '/' only while reading, so the mask shows '/'. It is set back to '-'
        // before QTEST, which returns from the function on a mismatch, so later tests run with '-'
        // whatever this row's result.
        dateseparator::setOverride(u'/');
        ShownForm form;
        // The whole file is this one line, encoded with the program's codepage and ended with
        // CRLF.
        readBytes(*form, codepage::encode(line) + "\r\n");
        dateseparator::setOverride(u'-');
        QTEST(form->MEDate->text(), "shown");
    }
};

QTEST_MAIN(TestRegistrationFile)
#include "tst_registrationfile.moc"
