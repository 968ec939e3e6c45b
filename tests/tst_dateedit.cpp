/*
 * Qt Test cases for the masked date box TMaskEdit and the dateseparator functions. They cover how
 * the separator is taken from a short date format, how typed, pasted, composed and
 * assistive-technology text fills the eight positions, how a text set by the program is fitted,
 * and how leaving the box, Enter and Esc check or restore the date. Each test pins the separator
 * with setOverride where it matters, and cleanup resets it after every test. A MessageRecorder
 * captures the message boxes, and the bell counter is read before and after an input to count its
 * rings.
 */
#include "support/formfixture.h"

#include "platform/controls/bell.h"
#include "platform/controls/maskedit.h"
#include "platform/text/dateseparator.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>

namespace {

// Types each character as a key whose text it is, the way a keyboard layout or xdotool sends
// characters that have no key of their own.
void typeCharacters(QWidget* target, const QString& typed)
{
    for (const QChar c : typed) {
        // An ASCII character's upper-case code doubles as its Qt key code, so '1' becomes Key_1
        // and '-' Key_Minus; any other character is sent with key 0 and only its text.
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 0x80 ? c.toUpper().unicode() : 0, Qt::NoModifier, c);
        QApplication::sendEvent(target, &press);
    }
}

} // namespace

class TestDateEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }
    // This runs after each test and passes a null QChar, so a separator pinned by one test is
    // reset before the next test runs.
    void cleanup() { dateseparator::setOverride(QChar()); }

    void separatorFromTheShortDateFormat_data()
    {
        QTest::addColumn<QString>("format");
        // A true "posix" marks strftime-style % formats, and a false one Qt-style patterns. The
        // rows expecting "/" have no usable separator: a blank, a letter, no separator at all, a
        // character outside the code page, or a spelled-out month.
        QTest::addColumn<bool>("posix");
        QTest::addColumn<QString>("separator");
        QTest::newRow("C locale") << QStringLiteral("%m/%d/%y") << true << QStringLiteral("/");
        QTest::newRow("german") << QStringLiteral("%d.%m.%Y") << true << QStringLiteral(".");
        QTest::newRow("iso") << QStringLiteral("%Y-%m-%d") << true << QStringLiteral("-");
        // The '-' flag inside "%-d" belongs to the conversion, so the separator found is still
        // '.'.
        QTest::newRow("flags") << QStringLiteral("%-d.%-m.%Y") << true << QStringLiteral(".");
        QTest::newRow("blank") << QStringLiteral("%d %m %Y") << true << QStringLiteral("/");
        QTest::newRow("letter") << QStringLiteral("%dT%m") << true << QStringLiteral("/");
        QTest::newRow("none") << QStringLiteral("%x") << true << QStringLiteral("/");
        QTest::newRow("outside the code page") << QStringLiteral("%d・%m") << true << QStringLiteral("/");
        QTest::newRow("system style") << QStringLiteral("dd.MM.yyyy") << false << QStringLiteral(".");
        QTest::newRow("month name") << QStringLiteral("d MMM yyyy") << false << QStringLiteral("/");
    }
    void separatorFromTheShortDateFormat()
    {
        QFETCH(QString, format);
        QFETCH(bool, posix);
        QFETCH(QString, separator);
        QCOMPARE(QString(dateseparator::fromFormat(format, posix)), separator);
    }

    void textAsRead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // The empty box has two blank positions for each field, joined by the pinned '-', eight
        // positions in all.
        QTest::newRow("untouched") << QString() << QStringLiteral("  -  -  ");
        QTest::newRow("full date") << QStringLiteral("123104") << QStringLiteral("12-31-04");
        // A separator typed inside a field ends that field early, so "1-2-05" leaves blanks after
        // the single digits.
        QTest::newRow("separator moves on") << QStringLiteral("1-2-05") << QStringLiteral("1 -2 -05");
        QTest::newRow("year only") << QStringLiteral("--05") << QStringLiteral("  -  -05");
        // A separator typed just after the caret passed that same separator is that one.
        QTest::newRow("separators as the label shows them")
            << QStringLiteral("12-31-05") << QStringLiteral("12-31-05");
        QTest::newRow("short month, full day") << QStringLiteral("1-31-05") << QStringLiteral("1 -31-05");
        QTest::newRow("full month, short day") << QStringLiteral("12-1-05") << QStringLiteral("12-1 -05");
        // After "12" the first '-' is the separator the caret just passed, and the second skips
        // the whole day field.
        QTest::newRow("a separator twice moves twice")
            << QStringLiteral("12--05") << QStringLiteral("12-  -05");
        // Only ASCII digits are taken: letters, full-width digits, Arabic-Indic digits,
        // superscripts and fractions are all refused.
        QTest::newRow("letters refused") << QStringLiteral("ab12") << QStringLiteral("12-  -  ");
        QTest::newRow("full-width digits refused")
            << QStringLiteral("\uFF11\uFF12\uFF10\uFF14") << QStringLiteral("  -  -  ");
        QTest::newRow("arabic-indic digits refused")
            << QStringLiteral("\u0663\u0664") << QStringLiteral("  -  -  ");
        QTest::newRow("superscript and fraction refused")
            << QStringLiteral("\u00B2\u00BD1") << QStringLiteral("1 -  -  ");
    }
    void textAsRead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        dateseparator::setOverride(u'-');
        // A standalone box is shown and focused so that its key handling runs; home(false) puts
        // the caret at position 0.
        TMaskEdit box;
        box.show();
        box.setFocus();
        box.home(false);
        typeCharacters(&box, typed);
        QCOMPARE(box.text(), text);
    }

    void fittingATextThatIsSet_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("text");
        // A field shorter than two characters is padded with a blank in front, and a longer one
        // keeps its last two characters, so "2005" becomes "05".
        QTest::newRow("same separator")
            << QStringLiteral("/") << QStringLiteral("12/31/04") << QStringLiteral("12/31/04");
        QTest::newRow("untouched box")
            << QStringLiteral("/") << QStringLiteral("  /  /  ") << QStringLiteral("  /  /  ");
        QTest::newRow("short fields")
            << QStringLiteral("/") << QStringLiteral("1/2/5") << QStringLiteral(" 1/ 2/ 5");
        QTest::newRow("long fields keep their end")
            << QStringLiteral("/") << QStringLiteral("123/4567/2005") << QStringLiteral("23/67/05");
        QTest::newRow("partial") << QStringLiteral("/") << QStringLiteral("1 /  /05")
                                 << QStringLiteral("1 /  /05");
        // The text holds no '.', so it is read as a single field: its last two characters "04"
        // fill the month and the other fields stay blank.
        QTest::newRow("other separator")
            << QStringLiteral(".") << QStringLiteral("12-31-04") << QStringLiteral("04.  .  ");
        QTest::newRow("empty") << QStringLiteral("/") << QString() << QStringLiteral("  /  /  ");
        // Letters become blanks in their own positions instead of moving the digits, so "1x"
        // becomes "1 ".
        QTest::newRow("letters") << QStringLiteral("/") << QStringLiteral("ab/1x/05")
                                 << QStringLiteral("  /1 /05");
    }
    void fittingATextThatIsSet()
    {
        QFETCH(QString, separator);
        QFETCH(QString, set);
        QFETCH(QString, text);
        dateseparator::setOverride(separator.at(0));
        TMaskEdit box;
        box.setText(set);
        QCOMPARE(box.text(), text);
        // A text the program set is no change of the user's: the box does not check it.
        QVERIFY_THROWS_NO_EXCEPTION(box.validateEdit());
    }

    void leavingWithAnIncompleteYearKeepsTheFocus()
    {
        ShownForm form;
        MessageRecorder boxes;
        form->MEDate->setText(QStringLiteral("01/15/05"));
        form->MEDate->setFocus(Qt::TabFocusReason);
        form->MEDate->home(false);
        // The four digits overwrite month and day, giving "12/31/05"; the Backspace at position 8
        // then erases the last digit of the year.
        QTest::keyClicks(form->MEDate, QStringLiteral("1231"));
        form->MEDate->setCursorPosition(8);
        QTest::keyClick(form->MEDate, Qt::Key_Backspace);
        QCOMPARE(form->MEDate->text(), QStringLiteral("12/31/0 "));
        QTest::keyClick(form->MEDate, Qt::Key_Tab);
        // The message is waited for with QTRY because it can appear after the Tab has been
        // handled.
        QTRY_COMPARE(boxes.texts(),
                     QStringList{QStringLiteral("Invalid input value.  Use escape key to abandon changes.")});
        QCOMPARE(boxes.shown.first().kind, messagebox::Kind::Error);
        QCOMPARE(QApplication::focusWidget(), form->MEDate);
        // The caret goes back to the erased year position.
        QCOMPARE(form->MEDate->cursorPosition(), 7);
        QTest::keyClick(form->MEDate, Qt::Key_Escape);
        // Esc brings back the text the box had when it got the focus, and after that the Tab is
        // allowed to leave.
        QCOMPARE(form->MEDate->text(), QStringLiteral("01/15/05"));
        QTest::keyClick(form->MEDate, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->EEmail);
        // The short wait confirms that no second message follows.
        QTest::qWait(10);
        QCOMPARE(boxes.shown.size(), 1);
    }

    void escRestoresTheTextTheBoxHadWhenItGotTheFocusThisTime()
    {
        ShownForm form;
        MessageRecorder boxes;
        TMaskEdit* box = form->MEDate;
        box->setFocus(Qt::TabFocusReason);
        box->home(false);
        QTest::keyClicks(box, QStringLiteral("070405"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->EEmail);
        // The box is focused again after a successful leave, so the text it has now, "07/04/05",
        // is what Esc goes back to.
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QStringLiteral("07/04/05"));
        box->home(false);
        // Typing over the month at home gives "17/04/05" without a message, since nothing is
        // checked before the box is left.
        QTest::keyClick(box, Qt::Key_1);
        QCOMPARE(box->text(), QStringLiteral("17/04/05"));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QStringLiteral("07/04/05"));
        QTest::qWait(10);
        QVERIFY(boxes.shown.isEmpty());
    }

    void aPastedForeignDigitIsRefused()
    {
        ShownForm form;
        form->MEDate->setFocus();
        form->MEDate->home(false);
        // The full-width digit comes by paste and the Arabic-Indic digit by an input method
        // commit; both are refused.
        QApplication::clipboard()->setText(QStringLiteral("\uFF11"));
        form->MEDate->paste();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u0663"));
        QApplication::sendEvent(form->MEDate, &commit);
        QCOMPARE(form->MEDate->text(), QStringLiteral("  /  /  "));
    }

    void enterChecksTheYear()
    {
        ShownForm form;
        MessageRecorder boxes;
        form->MEDate->setFocus(Qt::TabFocusReason);
        form->MEDate->home(false);
        QTest::keyClicks(form->MEDate, QStringLiteral("0215"));
        // Enter with an empty year shows one message and puts the caret at position 6, the year's
        // first position, where the next digits go.
        QTest::keyClick(form->MEDate, Qt::Key_Return);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(form->MEDate->cursorPosition(), 6);
        QTest::keyClicks(form->MEDate, QStringLiteral("05"));
        // With the year filled in, Enter shows no further message.
        QTest::keyClick(form->MEDate, Qt::Key_Return);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(form->MEDate->text(), QStringLiteral("02/15/05"));
    }

    // A click into the empty box starts at its first position; a paste always does.
    void enteringAfterAClick_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("after");
        // An empty box shows two blanks for each field, joined by '/'.
        const QString empty = QStringLiteral("  /  /  ");
        QTest::newRow("typed into the empty box")
            << empty << false << QStringLiteral("123105") << QStringLiteral("12/31/05");
        // A '/' typed when the caret has just passed a separator is that separator, so it moves
        // nothing.
        QTest::newRow("typed with separators")
            << empty << false << QStringLiteral("12/31/05") << QStringLiteral("12/31/05");
        QTest::newRow("pasted with separators")
            << empty << true << QStringLiteral("12/31/05") << QStringLiteral("12/31/05");
        QTest::newRow("pasted digits")
            << empty << true << QStringLiteral("123105") << QStringLiteral("12/31/05");
        QTest::newRow("pasted over a date")
            << QStringLiteral("01/02/03") << true << QStringLiteral("12/31/05") << QStringLiteral("12/31/05");
        // In a partly filled box the caret stays where it was clicked: the day's last position.
        QTest::newRow("typed into a partly filled box")
            << QStringLiteral("12/  /05") << false << QStringLiteral("3") << QStringLiteral("12/ 3/05");
    }
    void enteringAfterAClick()
    {
        QFETCH(QString, before);
        QFETCH(bool, paste);
        QFETCH(QString, entered);
        QFETCH(QString, after);
        ShownForm form;
        TMaskEdit* box = form->MEDate;
        box->setText(before);
        // The click lands one pixel left of the centre; in the partly filled box this puts the
        // caret at the day's last position.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center() - QPoint(1, 0));
        QCOMPARE(QApplication::focusWidget(), box);
        if (paste) {
            QApplication::clipboard()->setText(entered);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeCharacters(box, entered);
        }
        QCOMPARE(box->text(), after);
    }

    // Refused letters change nothing, so leaving the box checks nothing.
    void refusedLettersRaiseNoError_data()
    {
        // Both rows enter "ab", by keys or by Ctrl+V; the letters are refused, so leaving gives no
        // message and validateEdit raises nothing.
        QTest::addColumn<bool>("paste");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }
    void refusedLettersRaiseNoError()
    {
        QFETCH(bool, paste);
        ShownForm form;
        MessageRecorder boxes;
        form->MEDate->setFocus(Qt::TabFocusReason);
        form->MEDate->home(false);
        if (paste) {
            QApplication::clipboard()->setText(QStringLiteral("ab"));
            QTest::keyClick(form->MEDate, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(form->MEDate, QStringLiteral("ab"));
        }
        QTest::keyClick(form->MEDate, Qt::Key_Tab);
        QTest::qWait(10);
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(QApplication::focusWidget(), form->EEmail);
        QVERIFY_THROWS_NO_EXCEPTION(form->MEDate->validateEdit());
    }

    // To an assistive technology the box is its 8 positions, and what it enters is a date that
    // fills the box from its first position (Qt's AT-SPI bridge makes InsertText and PasteText an
    // insertion, SetTextContents a replacement of the whole text): a change of the user's, checked
    // when the box is left.
    void assistedEditsFollowTheBoxsRules_data()
    {
        // "start" and "end" are positions in the eight-character text; "entered" is empty for the
        // delete rows, and "error" says whether leaving shows a message.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("error");
        const QString empty = QStringLiteral("  /  /  ");
        const QString date = QStringLiteral("12/31/05");
        // The digits inserted at the day fill the box from position 0, so "1231" becomes the month
        // and day, and the empty year gives an error on leaving.
        QTest::newRow("digits inserted at the day")
            << empty << "insert" << 3 << 3 << "1231" << QStringLiteral("12/31/  ") << true;
        QTest::newRow("a date pasted at the day") << empty << "insert" << 3 << 3 << date << date << false;
        // The Arabic-Indic digits are refused, which leaves the box empty and rings the bell.
        QTest::newRow("arabic-indic digits")
            << empty << "insert" << 0 << 0 << QStringLiteral("\u0661\u0662") << empty << false;
        QTest::newRow("contents without a whole year")
            << empty << "replace" << 0 << 8 << "12/31/0" << QStringLiteral("12/31/0 ") << true;
        QTest::newRow("contents") << QStringLiteral("01/01/04") << "replace" << 0 << 8 << date << date
                                  << false;
        // Deleting the year leaves it blank and gives an error on leaving; deleting the day does
        // not.
        QTest::newRow("year deleted")
            << date << "delete" << 6 << 8 << QString() << QStringLiteral("12/31/  ") << true;
        QTest::newRow("day deleted") << date << "delete" << 3 << 5 << QString() << QStringLiteral("12/  /05")
                                     << false;
        // An insertion position past the text's end still fills the box from its first position.
        QTest::newRow("past the end") << empty << "insert" << 40 << 40 << date << date << false;
    }
    void assistedEditsFollowTheBoxsRules()
    {
        QFETCH(QString, before);
        QFETCH(QString, edit);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, entered);
        QFETCH(QString, after);
        QFETCH(bool, error);
        ShownForm form;
        MessageRecorder boxes;
        TMaskEdit* box = form->MEDate;
        box->setText(before);
        box->setFocus(Qt::TabFocusReason);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        // The accessible text always has eight characters, the separators included.
        QCOMPARE(face->textInterface()->characterCount(), 8);
        QCOMPARE(face->textInterface()->text(0, 8), before);
        const quint64 rung = bell::rung();
        if (edit == u"insert")
            face->editableTextInterface()->insertText(start, entered);
        else if (edit == u"replace")
            face->editableTextInterface()->replaceText(start, end, entered);
        else
            face->editableTextInterface()->deleteText(start, end);
        QCOMPARE(box->text(), after);
        QCOMPARE(face->text(QAccessible::Value), after);
        // A refused date rings the bell as a refused key does.
        QCOMPARE(bell::rung() > rung, after == before && !entered.isEmpty());
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_COMPARE(boxes.shown.size(), error ? 1 : 0);
        // When there is an error the focus stays in the box; otherwise the Tab moves it to the
        // e-mail box.
        QCOMPARE(QApplication::focusWidget(), error ? static_cast<QWidget*>(box) : form->EEmail);
    }

    // After Esc the caret stands where typing fills the date: the first position of the empty
    // box, else where it was; a digit that finds no position is never dropped unheard.
    void typingAfterEsc_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("bells");
        // In this row the single "1" leaves an incomplete year, so leaving shows one message;
        // after Esc, typing starts at position 0 and the six digits fill the whole date without a
        // ring.
        QTest::newRow("empty box") << QStringLiteral("  /  /  ") << 0 << QStringLiteral("1")
                                   << QStringLiteral("12/31/05") << 0;
        // The year was erased: the caret stays on it, two digits fill it and four ring the bell.
        QTest::newRow("box with a date")
            << QStringLiteral("01/01/05") << 8 << QStringLiteral("\b\b") << QStringLiteral("01/01/12") << 4;
    }
    void typingAfterEsc()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(int, bells);
        ShownForm form;
        MessageRecorder boxes;
        TMaskEdit* box = form->MEDate;
        box->setText(before);
        box->setFocus(Qt::TabFocusReason);
        box->setCursorPosition(caret);
        // A '\b' in the keys column stands for a Backspace; every other character is typed with
        // its own key code.
        for (const QChar key : keys) {
            if (key == u'\b')
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                typeCharacters(box, key);
        }
        QTest::keyClick(box, Qt::Key_Tab);
        // Both rows leave the year incomplete, so the Tab has to show exactly one message before
        // Esc is pressed.
        QTRY_COMPARE(boxes.shown.size(), 1);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), before);
        const quint64 rung = bell::rung();
        // Of the six digits, only those that find a free position are taken; in the second row
        // "12" fills the year and the four remaining digits each ring once.
        QTest::keyClicks(box, QStringLiteral("123105"));
        QCOMPARE(box->text(), after);
        QCOMPARE(bell::rung(), rung + bells);
    }

    void anUntouchedBoxIsNotChecked()
    {
        ShownForm form;
        MessageRecorder boxes;
        // The program set an incomplete date and the user changed nothing, so leaving checks
        // nothing.
        form->MEDate->setText(QStringLiteral("12/  /  "));
        form->MEDate->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->MEDate, Qt::Key_Tab);
        QTest::qWait(10);
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(QApplication::focusWidget(), form->EEmail);
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
