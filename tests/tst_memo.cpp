/*
 * Checks TMemo, the memo the form shows as RTTitle, from the outside. It covers what text() gives
 * back after setText, appendLine and setEncodedText, and what typing, input-method commits,
 * assistive insertion and pasting are allowed to add. The rules exercised are a 400-character
 * limit in which a line break counts as two, a check of every entered character against the code
 * page and against invisible characters, CRLF breaks, undo, and Tab. Most tests build their own
 * ShownForm, so no state carries from one to the next; the others use a bare TMemo.
 */
#include "support/formfixture.h"

#include "platform/controls/memo.h"
#include "platform/text/codepage.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>

class TestMemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls initTestCase once, before the first test slot runs.
    void initTestCase() { setUpTestApplication(); }

    void startsWithOneLineBreak()
    {
        ShownForm form;
        // A new form's memo holds exactly one CRLF. The typed text lands in front of that break,
        // so the caret starts at the memo's beginning.
        QCOMPARE(form->RTTitle->text(), QStringLiteral("\r\n"));
        QTest::keyClicks(form->RTTitle, QStringLiteral("Spin traps"));
        QCOMPARE(form->RTTitle->text(), QStringLiteral("Spin traps\r\n"));
    }

    void appendingLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("after");
        // Each row gives the starting text, the lines appended in order and the text expected.
        // From empty, "l1" and "l2" each end with CRLF. After "a" with no break, the break goes
        // before "b" and none follows it.
        QTest::newRow("after clearing")
            << QString() << QStringList{QStringLiteral("l1"), QStringLiteral("l2")}
            << QStringLiteral("l1\r\nl2\r\n");
        QTest::newRow("after a break")
            << QStringLiteral("a\r\n") << QStringList{QStringLiteral("b")} << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("after an open line")
            << QStringLiteral("a") << QStringList{QStringLiteral("b")} << QStringLiteral("a\r\nb");
        // An empty appended line still adds its CRLF, so "\r\n" becomes "\r\n\r\n".
        QTest::newRow("empty line") << QStringLiteral("\r\n") << QStringList{QString()}
                                    << QStringLiteral("\r\n\r\n");
    }
    void appendingLines()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, lines);
        QFETCH(QString, after);
        TMemo memo;
        memo.setText(before);
        for (const QString& line : lines)
            memo.appendLine(line);
        QCOMPARE(memo.text(), after);
        // clear() leaves nothing, not even the line break a new form's memo starts with.
        memo.clear();
        QCOMPARE(memo.text(), QString());
    }

    void textsComeBackAsTheyWereSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << QStringLiteral("One\r\nTwo\r\n");
        QTest::newRow("no final break") << QStringLiteral("One\r\nTwo");
        // A lone line feed comes back unchanged rather than turned into CRLF, so setText keeps
        // breaks as given.
        QTest::newRow("lone line feed") << QStringLiteral("a\nb\r\nc");
        QTest::newRow("no-break space and tab") << QStringLiteral("a\u00A0b\tc");
        // 5000 characters on one line, with no break anywhere.
        QTest::newRow("long") << QString(5000, u'w');
    }
    void textsComeBackAsTheyWereSet()
    {
        QFETCH(QString, text);
        TMemo memo;
        memo.setText(text);
        QCOMPARE(memo.text(), text);
    }

    void encodedTextsComeBackAsTheyWereSet_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        // The literal is split in two because a hex escape takes every following hex digit, and
        // "d" is one; without the split the escape would swallow it.
        QTest::newRow("lines") << QByteArrayList{"\xA3\xF3"
                                                 "d\x9F\r\n\x80\r\n"};
        QTest::newRow("lone line feed") << QByteArrayList{"a\nb\r\nc"};
        // The CR ends the first piece and the LF starts the second, so the break has to be
        // rejoined across pieces.
        QTest::newRow("break across pieces") << QByteArrayList{"x\r", "\nend"};
        // 300 pieces of 999 'x' plus CRLF, 1001 bytes each, 300,300 bytes in all.
        QTest::newRow("many pieces") << QByteArrayList(300, QByteArray(999, 'x') + "\r\n");
    }
    void encodedTextsComeBackAsTheyWereSet()
    {
        QFETCH(QByteArrayList, pieces);
        TMemo memo;
        qsizetype next = 0;
        // Each call hands out the next piece; past the end, QList::value yields an empty
        // QByteArray.
        memo.setEncodedText([&] { return pieces.value(next++); });
        // Encoding the memo's text back must give exactly the bytes fed in, joined with nothing
        // between them.
        QCOMPARE(codepage::encode(memo.text()), pieces.join());
    }

    void everyLineOfALongTextIsInReach()
    {
        QStringList lines;
        for (int i = 0; i < 40'000; ++i)
            lines << QStringLiteral("line %1").arg(i, 5, 10, QLatin1Char('0'));
        // Joined with no final break: 400,000 characters plus 39,999 breaks of two characters
        // gives 479,998.
        const QString text = lines.join(QStringLiteral("\r\n"));
        TMemo memo;
        memo.show();
        memo.setText(text);
        QCOMPARE(memo.textLength(), text.size());
        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End must reach the last block, so the whole text has to be in the document and not
        // only the part in view.
        QCOMPARE(memo.textCursor().block().text(), lines.last());
        QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
        // characterCount includes the document's final paragraph separator, which no selection
        // covers; hence the minus one.
        QCOMPARE(memo.textCursor().selectedText().size(), memo.document()->characterCount() - 1);
        // What the user deletes is gone: nothing comes back into view.
        QTest::keyClick(&memo, Qt::Key_Delete);
        QCOMPARE(memo.text(), QString());
        QCOMPARE(memo.textLength(), 0);
    }

    // Keys with any modifiers and input methods pass the one check pasting passes.
    void everyWayOfTypingObeysTheRules_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        // "key", "compose" (an input method's commit) or "assisted" (an assistive technology's
        // insertion, as Qt's AT-SPI bridge makes InsertText and PasteText).
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("after");
        // Exactly at the 400-character limit, so any further character or break must be refused.
        const QString full(400, u'x');
        const QString enter = QStringLiteral("\r");
        const int alt = Qt::AltModifier;
        const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        const auto key = [](const char* name, const QString& before, int k, int m, const QString& typed,
                            const QString& after) {
            // Key rows send one key press whose event text is `typed`; a key code of 0 carries the
            // text alone.
            QTest::newRow(name) << before << k << m << typed << QStringLiteral("key") << after;
        };
        const auto entered = [](const char* way, const char* name, const QString& before,
                                const QString& typed, const QString& after) {
            // Entered rows have no key and no modifiers; the test delivers `typed` as one commit
            // or one assistive insertion.
            QTest::addRow("%s %s", way, name)
                << before << 0 << 0 << typed << QString::fromLatin1(way) << after;
        };
        // A code-page character typed as bare text is accepted.
        key("code page", QString(), 0, 0, QStringLiteral("\u0142"), QStringLiteral("\u0142"));
        key("alt and code page", QString(), 0, alt, QStringLiteral("\u0142"), QStringLiteral("\u0142"));
        // Emoji, invisible and private-use characters are refused. So is a character outside the
        // code page typed with Alt or Ctrl+Alt, while a code-page character passes with Alt.
        key("emoji", QString(), 0, 0, QStringLiteral("\U0001F600"), QString());
        key("zero-width space", QString(), 0, 0, QStringLiteral("\u200B"), QString());
        key("left-to-right mark", QString(), 0, 0, QStringLiteral("\u200E"), QString());
        key("private use", QString(), 0, 0, QStringLiteral("\uE000"), QString());
        key("alt", QString(), 0, alt, QStringLiteral("\u4E2D"), QString());
        key("ctrl and alt", QString(), 0, ctrlAlt, QStringLiteral("\u4E2D"), QString());
        // In a full memo, a letter or an Enter is refused whatever the modifiers. Enter's event
        // text is a single CR, yet a break counts as two.
        key("letter into a full memo", full, Qt::Key_A, 0, QStringLiteral("a"), full);
        key("alt letter into a full memo", full, Qt::Key_A, alt, QStringLiteral("a"), full);
        key("enter into a full memo", full, Qt::Key_Return, 0, enter, full);
        key("ctrl enter into a full memo", full, Qt::Key_Return, Qt::ControlModifier, enter, full);
        key("alt enter into a full memo", full, Qt::Key_Return, alt, enter, full);
        key("shift enter into a full memo", full, Qt::Key_Enter, Qt::ShiftModifier, enter, full);
        // Qt types keypad keys with Ctrl and Ctrl+Shift: they pass the check as every key does.
        const int ctrlPad = Qt::ControlModifier | Qt::KeypadModifier;
        const int ctrlShiftPad = ctrlPad | Qt::ShiftModifier;
        key("ctrl keypad plus into a full memo", full, Qt::Key_Plus, ctrlPad, QStringLiteral("+"), full);
        key("ctrl shift keypad nine into a full memo", full, Qt::Key_9, ctrlShiftPad, QStringLiteral("9"),
            full);
        key("ctrl keypad point into a full memo", full, Qt::Key_Period, ctrlPad, QStringLiteral("."), full);
        key("ctrl keypad slash", QString(), Qt::Key_Slash, ctrlPad, QStringLiteral("/"), QStringLiteral("/"));
        // On an empty memo, Ctrl+Enter still enters a break, stored as CRLF.
        key("ctrl enter", QString(), Qt::Key_Return, Qt::ControlModifier, enter, QStringLiteral("\r\n"));
        for (const char* way : {"compose", "assisted"}) {
            entered(way, "code page", QString(), QStringLiteral("\u0141\u00F3d\u017A"),
                    QStringLiteral("\u0141\u00F3d\u017A"));
            entered(way, "emoji", QString(), QStringLiteral("\U0001F600"), QString());
            entered(way, "cyrillic", QString(), QStringLiteral("\u042F\u043D"), QString());
            // Both entered ways refuse the whole string when any character in it fails: "a\tb"
            // leaves the memo empty, not holding "a".
            entered(way, "tab", QString(), QStringLiteral("a\tb"), QString());
            entered(way, "escape", QString(), QStringLiteral("\x1B"), QString());
            entered(way, "end of data", QString(), QStringLiteral("a\x1A"), QString());
            entered(way, "into a full memo", full, QStringLiteral("a"), full);
            // 399 characters plus a break would make 401, so the break is refused although only
            // one character is entered.
            entered(way, "line break past the limit", QString(399, u'x'), QStringLiteral("\n"),
                    QString(399, u'x'));
            // A CRLF inside an entered string is accepted and kept as it is.
            entered(way, "lines", QString(), QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb"));
        }
    }
    void everyWayOfTypingObeysTheRules()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(QString, way);
        QFETCH(QString, after);
        ShownForm form;
        TMemo* memo = form->RTTitle;
        memo->setText(before);
        memo->setFocus();
        // setText replaces the form's initial break, and the caret moves to the end so every way
        // appends.
        memo->moveCursor(QTextCursor::End);
        if (way == u"compose") {
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(memo, &commit);
        } else if (way == u"assisted") {
            // The insertion goes through the widget's accessibility interface at the caret's
            // position, the route an assistive technology takes.
            QAccessible::queryAccessibleInterface(memo)->editableTextInterface()->insertText(
                memo->textCursor().position(), typed);
        } else {
            // The key event is built by hand rather than with QTest, so its text and modifiers are
            // exactly the row's.
            QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), typed);
            QApplication::sendEvent(memo, &press);
        }
        QCOMPARE(memo->text(), after);
    }

    // Editing shortcuts are not held to the limit: at 400 characters, Ctrl+A and Delete empty the
    // memo and Ctrl+Z brings all 400 back.
    void shortcutsStillWorkInAFullMemo()
    {
        ShownForm form;
        TMemo* memo = form->RTTitle;
        memo->setText(QString(400, u'x'));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        QCOMPARE(memo->text(), QString());
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QString(400, u'x'));
    }

    void typingStopsAt400WithABreakCountingTwo()
    {
        ShownForm form;
        TMemo* memo = form->RTTitle;
        memo->setText(QString());
        memo->setFocus();
        // 399 characters plus Enter would be 401, so the break is refused. After Backspace, 398
        // characters plus a two-character break are exactly 400, so "yz" is then refused.
        QTest::keyClicks(memo, QString(399, u'x'));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->text(), QString(399, u'x'));
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("yz"));
        QCOMPARE(memo->text(), QString(398, u'x') + QStringLiteral("\r\n"));
        // textLength counts the CRLF as two characters, which lands exactly on the limit.
        QCOMPARE(memo->textLength(), 400);
    }

    void pastingRefusesWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        // Pasting, unlike setText, turns the lone line feed into CRLF as well.
        QTest::newRow("lines") << QStringLiteral("a\nb\r\nc") << QStringLiteral("a\r\nb\r\nc");
        QTest::newRow("end of data") << QStringLiteral("a\x1A") << QString();
        QTest::newRow("outside the code page") << QStringLiteral("東") << QString();
        // 401 characters are refused as a whole, not cut down to 400.
        QTest::newRow("over the limit") << QString(401, u'p') << QString();
        // What the window shows is what the file holds: no invisible characters.
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QString();
        QTest::newRow("bell") << QStringLiteral("a\x07") << QString();
        QTest::newRow("escape") << QStringLiteral("\x1B[0m") << QString();
        QTest::newRow("form feed") << QStringLiteral("a\fb") << QString();
        QTest::newRow("tab") << QStringLiteral("a\tb") << QString();
        QTest::newRow("delete") << QStringLiteral("a\x7F") << QString();
        QTest::newRow("undefined byte of the code page") << QStringLiteral("a\u0081") << QString();
    }
    void pastingRefusesWhatTheFileCannotHold()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        ShownForm form;
        // Emptied first, so the new form's break does not count against the pasted text.
        form->RTTitle->setText(QString());
        QApplication::clipboard()->setText(pasted);
        // A refused paste adds nothing, so the expected text is empty.
        form->RTTitle->paste();
        QCOMPARE(form->RTTitle->text(), text);
    }

    // Copies and moves inside the memo keep every character, the ones Qt's plain text changes too.
    void copiesKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b");
        QTest::newRow("lone line feed") << QStringLiteral("a\nb");
        QTest::newRow("lines") << QStringLiteral("a\r\nb\r\n");
    }
    void copiesKeepEveryCharacter()
    {
        QFETCH(QString, text);
        ShownForm form;
        TMemo* memo = form->RTTitle;
        memo->setText(text);
        memo->setFocus();
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        // Pasted at the end, the copy must double the text exactly, the lone line feed and the
        // no-break space included.
        QCOMPARE(memo->text(), text + text);
    }

    // The form's own first line break is no step the user can undo.
    void undoLeavesTheInitialText()
    {
        ShownForm form;
        TMemo* memo = form->RTTitle;
        // A new form has nothing to undo, so its initial break is not recorded as an edit.
        QVERIFY(!memo->document()->isUndoAvailable());
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QStringLiteral("\r\n"));
        QTest::keyClicks(memo, QStringLiteral("T"));
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        // The first undo removes the "T"; the second finds nothing left to undo, and the break
        // stays.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QStringLiteral("\r\n"));
    }

    void tabLeavesTheMemo()
    {
        ShownForm form;
        form->RTTitle->setFocus(Qt::TabFocusReason);
        // Tab moves focus on to CBRadiatChem and inserts no tab character.
        QTest::keyClick(form->RTTitle, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->CBRadiatChem);
        QCOMPARE(form->RTTitle->text(), QStringLiteral("\r\n"));
    }
};

// QTEST_MAIN provides main(); the .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
