/*
 * Qt Test cases that drive the form's check boxes, radio buttons, edit boxes, memo, panel and
 * speed buttons the way a user, the clipboard, an input method or an assistive technology would,
 * then check the signals, texts, focus and bell rings that result. The helpers in the anonymous
 * namespace build these inputs: enter combines focusing, key presses, context-menu picks,
 * clipboard text and accessible insertions, and calls leaveRoom between its setup and its entry so
 * the registration has exactly the wanted number of bytes left. Each test builds its own
 * ShownForm, and initTestCase has to run first so the application is set up. Bell checks read
 * bell::rung before the input and compare it afterwards, so they count only the rings the input
 * itself caused.
 */
#include "support/formfixture.h"
#include "support/formsnapshot.h"

#include "platform/controls/bell.h"
#include "regfile/sizelimit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// A click as the window system delivers it: to whatever control lies under the point.
void clickAt(QWidget* target)
{
    // The click goes to the window's handle at the target's point (6, 6) in window coordinates, so
    // Qt's own hit test picks the receiver; a control that lets mouse input pass through is not
    // the one that gets it.
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, QPoint(6, 6)));
}

// Each Tab goes to whichever widget holds the focus at that moment, so the result follows the real
// tab chain; with zero tabs this returns the widget that took the focus from `start`.
QWidget* focusAfterTabs(QWidget* start, int tabs)
{
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget();
}

// Fills the institution, as Open would, until the registration has `room` bytes left below the
// bound Save enforces.
void leaveRoom(TFrOLMA& form, qsizetype room)
{
    // The new institution length is its old length plus the bound, minus the wanted room and the
    // current size. For example, with a bound of 1000, a 300-byte registration, a 10-character
    // institution and a room of 5, the box gets 705 characters and the registration becomes 995
    // bytes.
    const qsizetype size = registrationBytes(form).size();
    const qsizetype institution = form.EInstitution->text().size();
    form.EInstitution->setText(QString(institution + MaxRegistrationBytes - room - size, u'i'));
    // This checks that each 'i' added costs exactly one byte; on a mismatch QCOMPARE records the
    // failure and returns from this helper only.
    QCOMPARE(registrationBytes(form).size(), MaxRegistrationBytes - room);
}

// Picks the action of the control's context menu that the user sees as `name`.
void pickFromMenu(QWidget* target, const QString& name)
{
    // A keyboard-reason event at (2, 2) opens the menu as the Menu key would; the next line
    // expects the control to leave it open as the active popup once the event returns.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
        // The shortcut text after the tab and the '&' mnemonic markers are stripped, so
        // "&Paste\tCtrl+V" matches "Paste"; if several actions match, the last one is picked.
        if (action->text().section(u'\t', 0, 0).remove(u'&') == name)
            picked = action;
    }
    QVERIFY(picked);
    // The action is triggered directly and the menu closed afterwards, so no popup is left open
    // for the next step.
    picked->trigger();
    menu->close();
}

// What an assistive technology edits in `target`: Qt's AT-SPI bridge makes every edit of
// EditableText (InsertText, PasteText, SetTextContents, DeleteText) one of these calls.
QAccessibleEditableTextInterface* assisted(QWidget* target)
{
    // This returns null when the widget has no accessible interface or the interface offers no
    // editable text.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(target);
    return face ? face->editableTextInterface() : nullptr;
}

// Enters `entered` into `target` the way `how` says: "paste", "key" (one at a time), "compose",
// "undo" (after the user typed and deleted it), "redo" (after the user typed and undid it), each
// through the keyboard or, with "menu", the context menu; or "assisted" (an assistive
// technology's insertion at the start).
void enter(TFrOLMA& form, QWidget* target, const QString& how, const QString& entered, qsizetype room)
{
    // The focus comes first so that the key clicks and the input method commit go to this control.
    target->setFocus();
    const bool menu = how.startsWith(u"menu ");
    // Without "menu ", the key's first combination from the platform's standard binding is
    // clicked, so the test follows the platform's Paste, Undo and Redo keys.
    const auto keys = [&](QKeySequence::StandardKey key) {
        if (menu) {
            const char* name = key == QKeySequence::Paste  ? "Paste"
                               : key == QKeySequence::Undo ? "Undo"
                                                           : "Redo";
            pickFromMenu(target, QLatin1String(name));
            return;
        }
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    };
    // The prefix "menu " is five characters long; what is left names the way of entry.
    const QString way = menu ? how.mid(5) : how;
    // The undo and redo setups run before leaveRoom, while the box is still empty again, so the
    // room is measured for the moment the text actually comes back. For undo the text is typed,
    // selected back to Home and deleted; for redo it is typed and undone.
    if (way == u"undo") {
        QTest::keyClicks(target, entered);
        QTest::keyClick(target, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_Delete);
    } else if (way == u"redo") {
        QTest::keyClicks(target, entered);
        keys(QKeySequence::Undo);
    }
    leaveRoom(form, room);
    if (way == u"paste") {
        QApplication::clipboard()->setText(entered);
        keys(QKeySequence::Paste);
    } else if (way == u"key") {
        QTest::keyClicks(target, entered);
    } else if (way == u"compose") {
        // A commit-only input method event inserts the whole string at once, as a finished
        // composition does.
        QInputMethodEvent commit;
        commit.setCommitString(entered);
        QApplication::sendEvent(target, &commit);
    } else if (way == u"undo") {
        keys(QKeySequence::Undo);
    } else if (way == u"redo") {
        keys(QKeySequence::Redo);
    } else if (way == u"assisted") {
        // The insertion is made at position 0, the same place where the caret stands for the other
        // ways, so every way puts its text in front of the existing text.
        assisted(target)->insertText(0, entered);
    }
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // This runs once before any test and sets up the application that all tests share.
    void initTestCase() { setUpTestApplication(); }

    // Click fires once for each real change of state, whether the program or the mouse makes it.
    // Checking the box twice gives one Click, the mouse toggle gives a second, and unchecking an
    // already unchecked box adds none.
    void checkBoxClickRunsOncePerRealChange()
    {
        ShownForm form;
        QSignalSpy clicks(form->CBPoster, &TCheckBox::Click);
        form->CBPoster->setChecked(true);
        form->CBPoster->setChecked(true);
        QCOMPARE(clicks.size(), 1);
        QTest::mouseClick(form->CBPoster, Qt::LeftButton);
        QCOMPARE(clicks.size(), 2);
        QVERIFY(!form->CBPoster->isChecked());
        form->CBPoster->setChecked(false);
        QCOMPARE(clicks.size(), 2);
    }

    // Checking one option unchecks its sibling without a Click from the sibling. Re-checking the
    // checked option, clicking it, and calling setChecked(false) on it all leave its count at one.
    void checkingARadioButtonUnchecksItsSiblingsSilently()
    {
        ShownForm form;
        QSignalSpy single(form->RBSingleOcc, &TRadioButton::Click);
        QSignalSpy senior(form->RBSeniorOcc, &TRadioButton::Click);
        form->RBSeniorOcc->setChecked(true);
        QVERIFY(!form->RBSingleOcc->isChecked());
        QCOMPARE(single.size(), 0);
        QCOMPARE(senior.size(), 1);
        form->RBSeniorOcc->setChecked(true);
        QTest::mouseClick(form->RBSeniorOcc, Qt::LeftButton);
        QCOMPARE(senior.size(), 1);
        form->RBSeniorOcc->setChecked(false);
        QCOMPARE(senior.size(), 1);
        QTest::mouseClick(form->RBSingleOcc, Qt::LeftButton);
        QCOMPARE(single.size(), 1);
        QVERIFY(!form->RBSeniorOcc->isChecked());
    }

    // Setting the same text twice gives one Change, and each typed key gives one more, so "ie"
    // brings the count to three.
    void textBoxChangeRunsOnlyOnRealChange()
    {
        ShownForm form;
        QSignalSpy changes(form->EAFirstName, &TEdit::Change);
        form->EAFirstName->setText(QStringLiteral("Ann"));
        form->EAFirstName->setText(QStringLiteral("Ann"));
        QCOMPARE(changes.size(), 1);
        QTest::keyClicks(form->EAFirstName, QStringLiteral("ie"));
        QCOMPARE(changes.size(), 3);
        QCOMPARE(form->EAFirstName->text(), QStringLiteral("Annie"));
    }

    // Texts set by the program bypass the typing limits: 100000 characters in the institution box
    // and 200 in the notes box, which takes only 150 typed characters.
    void textsSetByTheProgramAreKeptWhole()
    {
        ShownForm form;
        const QString huge(100000, u'x');
        form->EInstitution->setText(huge);
        QCOMPARE(form->EInstitution->text(), huge);
        const QString notes(200, u'n');
        form->EExtraNotes->setText(notes);
        QCOMPARE(form->EExtraNotes->text(), notes);
        // Over its limit the box takes no more typing, but can still be shortened.
        form->EExtraNotes->setFocus();
        form->EExtraNotes->end(false);
        QTest::keyClick(form->EExtraNotes, Qt::Key_A);
        QCOMPARE(form->EExtraNotes->text(), notes);
        QTest::keyClick(form->EExtraNotes, Qt::Key_Backspace);
        QCOMPARE(form->EExtraNotes->text().size(), 199);
    }

    // With 80000 characters plus "end", displayText equals the full text, so nothing at the end is
    // cut off. The repeated set of the same text adds no Change, which leaves the count at two.
    void everyCharacterOfALongTextIsInReach()
    {
        ShownForm form;
        TEdit* box = form->EInstitution;
        QSignalSpy changes(box, &TEdit::Change);
        const QString text = QString(80'000, u'i') + QStringLiteral("end");
        box->setText(text);
        QCOMPARE(box->displayText(), text);
        box->setText(text + u'!');
        box->setText(text + u'!');
        QCOMPARE(changes.size(), 2);
        box->setFocus();
        box->end(false);
        // After end(false) the caret stands after the last character, at text.size() + 1 because
        // of the appended '!'.
        QCOMPARE(box->cursorPosition(), text.size() + 1);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box->selectedText(), text + u'!');
        // What the user deletes is gone: nothing comes back into view.
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->displayText(), QString());
        QCOMPARE(changes.size(), 3);
    }

    void notesTakeAtMost150TypedCharacters()
    {
        ShownForm form;
        // Of the 160 typed keys only the first 150 are taken; the rest are refused.
        QTest::keyClicks(form->EExtraNotes, QString(160, u'k'));
        QCOMPARE(form->EExtraNotes->text(), QString(150, u'k'));
    }

    // A key whose character the box refuses rings the bell, whatever the character.
    void refusedKeysRingTheBell_data()
    {
        // The "taken" column says whether the box keeps the character; of the rows only "code
        // page" is taken.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("code page") << QStringLiteral("\u0142") << true;
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << false;
        QTest::newRow("cyrillic") << QStringLiteral("\u042F") << false;
        QTest::newRow("zero-width space") << QStringLiteral("\u200B") << false;
    }
    void refusedKeysRingTheBell()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        ShownForm form;
        form->ELastName->setFocus();
        const quint64 rung = bell::rung();
        // A key code of 0 with only text is how a layout or a tool sends a character that has no
        // key of its own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(form->ELastName, &press);
        QCOMPARE(form->ELastName->text(), taken ? typed : QString());
        // A taken key leaves the counter unchanged, and a refused key rings exactly once.
        QCOMPARE(bell::rung(), taken ? rung : rung + 1);
    }

    // An assistive technology's edits keep the typing limits, the room the file has and the
    // rules of the memo; the read-only notice takes none.
    void assistedEditsKeepEveryLimit_data()
    {
        // A true "contents" replaces the whole value through QAccessible::Value; a false one
        // inserts at position 0 through the editable-text interface.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("contents");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("after");
        const QString notice =
            QStringLiteral("Please complete and return this form\r\n as soon as possible and before \r\n");
        // The lambda turns each row's control name into a QString for findChild and adds the row.
        const auto row = [](const char* name, const char* control, bool contents, const QString& entered,
                            const QString& after) {
            QTest::newRow(name) << QString::fromLatin1(control) << contents << entered << after;
        };
        row("notes up to the limit", "EExtraNotes", false, QString(150, u'n'), QString(150, u'n'));
        row("notes past the limit", "EExtraNotes", false, QString(200, u'n'), QString());
        row("memo up to the limit", "RTTitle", true, QString(400, u'x'), QString(400, u'x'));
        // A refused memo entry leaves the memo's untouched text, which reads "\r\n"; the same
        // expectation holds for the end-of-data and tab rows.
        row("memo past the limit", "RTTitle", true, QString(500, u'x'), QStringLiteral("\r\n"));
        // Bare line feeds come out as "\r\n", while an existing "\r\n" is kept as it is.
        row("memo lines", "RTTitle", true, QStringLiteral("a\nb\r\nc"), QStringLiteral("a\r\nb\r\nc"));
        row("memo end of data", "RTTitle", false, QStringLiteral("a\x1A"), QStringLiteral("\r\n"));
        row("memo tab", "RTTitle", false, QStringLiteral("a\tb"), QStringLiteral("\r\n"));
        // The institution box refuses this text whole, so nothing of it lands, not even a part
        // that would fit.
        row("box past the bound", "EInstitution", false, QString(1'106'000, u'i'), QString());
        // The notice keeps its text under both an insertion and new contents.
        row("notice insert", "Memo2", false, QStringLiteral("x"), notice);
        row("notice contents", "Memo2", true, QStringLiteral("x"), notice);
    }
    void assistedEditsKeepEveryLimit()
    {
        QFETCH(QString, control);
        QFETCH(bool, contents);
        QFETCH(QString, entered);
        QFETCH(QString, after);
        ShownForm form;
        auto* target = form->findChild<QWidget*>(control);
        QVERIFY(target);
        // Any control that is not a TMemo is read as a TEdit.
        const auto text = [&] {
            if (auto* memo = qobject_cast<TMemo*>(target))
                return memo->text();
            return static_cast<TEdit*>(target)->text();
        };
        if (contents)
            QAccessible::queryAccessibleInterface(target)->setText(QAccessible::Value, entered);
        else
            assisted(target)->insertText(0, entered);
        QCOMPARE(text(), after);
        // Whatever each row expects, the registration must still fit under the bound that Save
        // enforces.
        QVERIFY(registrationBytes(*form).size() <= MaxRegistrationBytes);
    }

    // However the text comes, by the clipboard or through an assistive technology's insertion,
    // replacement or new contents, the box takes only what the file holds as the box shows it;
    // a refused text changes nothing and rings the bell.
    void textBoxRefusesWhatTheFileCannotHold_data()
    {
        // Each of the four ways gets one accepted code-page row and fourteen refused rows, which
        // makes sixty rows in all.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("taken");
        const std::pair<const char*, QString> refused[] = {
            {"outside the code page", QStringLiteral("東京")},
            {"cyrillic", QStringLiteral("Jan\u042F\u043D")},
            {"greek", QStringLiteral("\u03A9")},
            {"emoji", QStringLiteral("Jan\U0001F600")},
            {"line feed", QStringLiteral("a\nb")},
            {"carriage return", QStringLiteral("a\rb")},
            {"line break", QStringLiteral("Jan\r\nKowalski")},
            {"end of data", QStringLiteral("a\x1A")},
            {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
            {"bell", QStringLiteral("a\x07")},
            {"escape", QStringLiteral("\x1B[0m")},
            {"form feed", QStringLiteral("a\fb")},
            {"tab", QStringLiteral("a\tb")},
            {"delete", QStringLiteral("a\x7F")},
        };
        for (const char* how : {"paste", "assisted insert", "assisted replace", "assisted contents"}) {
            QTest::addRow("%s: code page", how) << how << QStringLiteral("Łódź €") << true;
            for (const auto& [name, entered] : refused)
                QTest::addRow("%s: %s", how, name) << how << entered << false;
        }
    }
    void textBoxRefusesWhatTheFileCannotHold()
    {
        QFETCH(QString, how);
        QFETCH(QString, entered);
        QFETCH(bool, taken);
        ShownForm form;
        TEdit* box = form->ELastName;
        // The whole "Nowak" is selected, so a paste replaces it; an assisted insertion at its end
        // appends to it instead.
        const QString before = QStringLiteral("Nowak");
        box->setText(before);
        box->setFocus();
        box->selectAll();
        const quint64 rung = bell::rung();
        if (how == u"paste") {
            QApplication::clipboard()->setText(entered);
            box->paste();
        } else if (how == u"assisted insert") {
            assisted(box)->insertText(int(before.size()), entered);
        } else if (how == u"assisted replace") {
            assisted(box)->replaceText(0, int(before.size()), entered);
        } else {
            QAccessible::queryAccessibleInterface(box)->setText(QAccessible::Value, entered);
        }
        // Only the insertion keeps "Nowak" in front of the entry; the replacement, the new
        // contents and the paste over the selection leave just the entry.
        const QString after = how == u"assisted insert" ? before + entered : entered;
        QCOMPARE(box->text(), taken ? after : before);
        // A taken text rings nothing, and a refused text rings exactly once and leaves "Nowak".
        QCOMPARE(bell::rung(), taken ? rung : rung + 1);
    }

    // What the window holds can always be saved: an entry that would make the registration
    // larger than Save writes is refused whole, however it comes.
    void entriesNeverOutgrowWhatSaveWrites_data()
    {
        // The rows cover two controls, nine ways and two rooms, which makes thirty-six rows.
        // "Kowals" is six one-byte characters, so a room of 6 fits exactly and a room of 5 is one
        // byte short.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("taken");
        for (const char* control : {"ELastName", "RTTitle"}) {
            for (const char* how : {"paste", "key", "compose", "undo", "redo", "menu paste", "menu undo",
                                    "menu redo", "assisted"}) {
                QTest::addRow("%s %s that fits", control, how) << control << how << 6 << 6;
                // Keys come one at a time: only the one that does not fit is refused.
                const int taken = QByteArrayView(how) == "key" ? 5 : 0;
                QTest::addRow("%s %s one byte too many", control, how) << control << how << 5 << taken;
            }
        }
    }
    void entriesNeverOutgrowWhatSaveWrites()
    {
        QFETCH(QString, control);
        QFETCH(QString, how);
        QFETCH(int, room);
        QFETCH(int, taken);
        ShownForm form;
        auto* target = form->findChild<QWidget*>(control);
        const auto text = [&] {
            return control == u"RTTitle" ? form->RTTitle->text() : form->ELastName->text();
        };
        const QString before = text();
        const QString entered = QStringLiteral("Kowals");
        enter(*form, target, how, entered, room);
        // The expected text puts the taken part of the entry in front of what the control held
        // before.
        QCOMPARE(text(), entered.left(taken) + before);
        QVERIFY(registrationBytes(*form).size() <= MaxRegistrationBytes);
    }

    void aHugePasteIsRefusedWhole()
    {
        ShownForm form;
        // The clipboard holds 8 Mi characters, which the box refuses whole.
        QApplication::clipboard()->setText(QString(8 * 1024 * 1024, u'p'));
        form->EInstitution->setFocus();
        QTest::keyClick(form->EInstitution, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->EInstitution->text(), QString());
        // The refused paste leaves no undo step behind, so Undo cannot bring any of it back.
        QVERIFY(!form->EInstitution->isUndoAvailable());
    }

    void accompanyingFeeBoxIsOutOfTheUsersReach()
    {
        ShownForm form;
        // The click goes through the window's hit test, so what is checked here is the box's
        // refusal of real mouse input.
        clickAt(form->CBAccNonP);
        QVERIFY(!form->CBAccNonP->isChecked());
        QVERIFY(QApplication::focusWidget() != form->CBAccNonP);
        QCOMPARE(form->CBAccNonP->focusPolicy(), Qt::NoFocus);
        // It keeps its normal look and still follows the program.
        QVERIFY(form->CBAccNonP->isEnabled());
        form->CBAccNonP->setChecked(true);
        // Checking it from the program still updates the sum label, which then reads 150.
        QCOMPARE(form->LSum2->text(), QStringLiteral("150"));
    }

    // A panel that takes its children's input and gives it back leaves each child as it was.
    void panelGivesBackTheInputItTook()
    {
        // The panel owns both children through their parents and is never shown; only focus
        // policies and the panel's mouse attribute are checked.
        TPanel panel;
        auto* box = new TEdit(&panel);
        auto* button = new TCheckBox(&panel);
        button->setFocusPolicy(Qt::TabFocus);
        panel.setInputEnabled(false);
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        panel.setInputEnabled(true);
        // Each child gets back the policy it had before: StrongFocus for the edit and the TabFocus
        // that was set on the check box.
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        QVERIFY(!panel.testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void focusStartsInTheFirstName()
    {
        ShownForm form;
        // A freshly shown form gives the focus to the first name box.
        QCOMPARE(QApplication::focusWidget(), form->EFirstName);
    }

    void tabOrderRunsTopToBottom()
    {
        ShownForm form;
        // The i-th entry is where the focus stands after i tabs from the first name box. The 22nd
        // entry repeats EFirstName, so 21 tabs wrap around to the start, and RBSeniorOcc is not
        // among the stops.
        const QList<QWidget*> expected{
            form->EFirstName,   form->ELastName,     form->EInstitution, form->MEDate,
            form->EEmail,       form->CBPoster,      form->CBSpeach,     form->RTTitle,
            form->CBRadiatChem, form->CBRadiatPhys,  form->CBRadiatBio,  form->CBRadicalChem,
            form->CBPhotoChem,  form->CBLifeScience, form->CBSonoChem,   form->CBEnvChem,
            form->EAFirstName,  form->EALastName,    form->RBSingleOcc,  form->RBDoubleOcc,
            form->EExtraNotes,  form->EFirstName};
        // The object names are compared instead of the pointers so that a failure names the
        // widget.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(focusAfterTabs(form->EFirstName, i)->objectName(), expected[i]->objectName());
    }

    void checkedRoomOptionIsATabStop()
    {
        // The double room stays a tab stop until it was once checked and unchecked again.
        ShownForm form;
        // Clicking the senior option makes it a tab stop next to the double room, so three tabs
        // from the last name reach the notes.
        QTest::mouseClick(form->RBSeniorOcc, Qt::LeftButton);
        QCOMPARE(focusAfterTabs(form->EALastName, 1), form->RBDoubleOcc);
        QCOMPARE(focusAfterTabs(form->EALastName, 2), form->RBSeniorOcc);
        QCOMPARE(focusAfterTabs(form->EALastName, 3), form->EExtraNotes);
        // Checking the double room and then the single room leaves only the single room as a stop.
        form->RBDoubleOcc->setChecked(true);
        form->RBSingleOcc->setChecked(true);
        QCOMPARE(focusAfterTabs(form->EALastName, 1), form->RBSingleOcc);
        QCOMPARE(focusAfterTabs(form->EALastName, 2), form->EExtraNotes);
    }

    void arrowKeysMoveAmongTheRoomOptions()
    {
        ShownForm form;
        form->RBSingleOcc->setFocus(Qt::TabFocusReason);
        // The first Down moves the focus, so the second Down is sent to whatever widget holds the
        // focus then; two steps check the senior option, and the sum label reads 325.
        QTest::keyClick(form->RBSingleOcc, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(form->RBSeniorOcc->isChecked());
        QCOMPARE(form->LSum->text(), QStringLiteral("325"));
    }

    void speedButtonsNeverTakeTheFocus()
    {
        ShownForm form;
        for (QWidget* b : {form->SBOpen, form->SBSave, form->SBPrint, form->SBExit, form->SBTemplateInfo})
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        form->MEDate->setFocus();
        // A right click on a speed button leaves the focus on the date box.
        QTest::mouseClick(form->SBTemplateInfo, Qt::RightButton);
        QCOMPARE(QApplication::focusWidget(), form->MEDate);
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
