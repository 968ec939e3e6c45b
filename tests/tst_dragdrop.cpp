// Drags with the real mouse of an X server of the test's own: Qt's offscreen platform carries
// out no drags.
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/packagebuild.h"
#include "support/privatex.h"
#include "support/xinputmark.h"

#include "regfile/sizelimit.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

QString xdotool()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdotool"));
}

QString argument(QPoint p)
{
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

// The mark of this test's input, on the application's connection to the X server.
XInputMark* inputMark = nullptr;

// One xdotool script of a run; `afterDropAnswer`: not before a drop target in another program has
// answered the drag since the step before began.
struct InputStep
{
    QString script;
    bool afterDropAnswer = false;
};

// Runs each step's xdotool once this program has handled the input of the one before: a mark set
// when the tool has ended has come through. Driven by a timer of whatever event loop runs, as a
// drag runs a loop of its own until the drop.
class InputRun : public QObject
{
public:
    explicit InputRun(QList<InputStep> steps) : m_steps(std::move(steps))
    {
        connect(&m_tick, &QTimer::timeout, this, &InputRun::startNextWhenDue);
        m_tick.start(5);
        startNextWhenDue();
    }
    // The last step's input has been handled.
    bool handled() const { return m_next == m_steps.size() && !m_running && inputMark->allSeen(); }
    bool failed() const { return m_failed; }

private:
    void startNextWhenDue()
    {
        if (m_running || m_next == m_steps.size() || !inputMark->allSeen())
            return;
        const InputStep& step = m_steps[m_next];
        if (step.afterDropAnswer && inputMark->dropAnswers() == m_answersBefore)
            return;
        m_answersBefore = inputMark->dropAnswers();
        ++m_next;
        m_tool = std::make_unique<QProcess>();
        connect(m_tool.get(), &QProcess::finished, this, [this] {
            m_running = false;
            inputMark->set();
        });
        m_running = true;
        m_tool->start(xdotool(), step.script.split(u' ', Qt::SkipEmptyParts));
        if (!m_tool->waitForStarted()) {
            m_failed = true;
            m_running = false;
        }
    }
    QList<InputStep> m_steps;
    qsizetype m_next = 0;
    int m_answersBefore = 0;
    bool m_running = false;
    bool m_failed = false;
    QTimer m_tick;
    std::unique_ptr<QProcess> m_tool;
};

// Runs xdotool scripts and waits until this program has handled their input. A drag still under
// way well after the release was handled has hung the window: it is cancelled then, so that
// the test can go on, and the test fails.
void runInput(const QList<InputStep>& steps)
{
    bool hung = false;
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, [&hung] {
        hung = true;
        QDrag::cancel();
    });
    InputRun run(steps);
    QTimer handled;
    QObject::connect(&handled, &QTimer::timeout, [&] {
        if (run.handled() && !watch.isActive())
            watch.start(2000);
    });
    handled.start(5);
    const bool done = QTest::qWaitFor([&run] { return run.handled() || run.failed(); }, 30000);
    watch.stop();
    QVERIFY(!run.failed());
    QVERIFY2(done && inputMark->waitForAll(), "the program did not take the input");
    QVERIFY2(!hung, "a drag went on after the pointer was released");
}

void runInput(const QString& script)
{
    runInput(QList<InputStep>{{script}});
}

// Where a drag of the memo's selection starts: on its last selected character.
QPoint selectionPoint(TMemo* from)
{
    QTextCursor last = from->textCursor();
    last.setPosition(last.selectionEnd() - 1);
    return from->viewport()->mapToGlobal(from->cursorRect(last).center() + QPoint(2, 0));
}

// Drags the memo's selection to the screen point `end` with the pointer: press on the last
// selected character, move past the drag distance, move over the target, release. Each step
// waits until the one before has been handled; a target in another program has answered first.
void dragSelectionTo(TMemo* from, QPoint end, bool targetInAnotherProgram = false)
{
    const QPoint start = selectionPoint(from);
    const auto moveTo = [](QPoint p) { return InputStep{QStringLiteral("mousemove ") + argument(p)}; };
    runInput({{QStringLiteral("mousemove %1 mousedown 1").arg(argument(start))},
              moveTo(start + QPoint(30, 0)),
              moveTo(end - QPoint(1, 0)),
              moveTo(end),
              {QStringLiteral("mouseup 1"), targetInAnotherProgram}});
}

void dragSelection(TMemo* from, QWidget* to, QPoint onTarget)
{
    dragSelectionTo(from, to->mapToGlobal(onTarget));
}

// The same as a quick hand drags: `steps` even moves 50 ms apart, released at once.
void quickDragSelection(TMemo* from, QWidget* to, int steps)
{
    const QPoint start = selectionPoint(from);
    const QPoint end = to->mapToGlobal(to->rect().center());
    QString script = QStringLiteral("mousemove %1 mousedown 1 ").arg(argument(start));
    for (int i = 1; i <= steps; ++i)
        script += QStringLiteral("sleep 0.05 mousemove %1 ").arg(argument(start + (end - start) * i / steps));
    runInput(script + QStringLiteral("mouseup 1"));
}

QString runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(xdotool(), arguments);
    tool.waitForFinished(10000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

void clickAt(QWidget* target)
{
    runInput(QStringLiteral("mousemove %1 click 1").arg(argument(target->mapToGlobal(QPoint(6, 6)))));
}

void typeText(const QString& text)
{
    runInput(QStringLiteral("type --delay 5 ") + text);
}

// Types into the window of another program and waits until that program has taken every key:
// the last key selects the last character, which makes it the owner of the primary selection.
void typeIntoAnotherProgram(const QString& text)
{
    const std::uint32_t owner = inputMark->primarySelectionOwner();
    runInput(
        QList<InputStep>{{QStringLiteral("type --delay 5 ") + text}, {QStringLiteral("key shift+Left")}});
    QVERIFY2(QTest::qWaitFor([owner] { return inputMark->primarySelectionOwner() != owner; }, 10000),
             "the other program did not take the keys");
}

} // namespace

class TestDragDrop : public QObject
{
    Q_OBJECT
public:
    explicit TestDragDrop(bool onX) : m_onX(onX) {}

private Q_SLOTS:
    void initTestCase()
    {
        SKIP_IN_PACKAGE_BUILD("X server");
        if (!m_onX)
            QFAIL("Xvfb and xdotool are needed (scripts/install-deps.sh installs them)");
        setUpTestApplication();
    }

    // Nothing dragged is lost: a drop is taken whole, by the rules typing obeys, or refused and
    // the dragged text stays where it was. The one-line boxes and the date box take no drops.
    void dropsAreTakenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("after");
        QTest::newRow("a title onto the date box")
            << QStringLiteral("My poster title") << "MEDate" << QStringLiteral("  /  /  ");
        QTest::newRow("digits onto the date box")
            << QStringLiteral("070405") << "MEDate" << QStringLiteral("  /  /  ");
        QTest::newRow("160 characters onto the notes") << QString(160, u'k') << "EExtraNotes" << QString();
        QTest::newRow("a line break onto a box") << QStringLiteral("a\r\nb") << "ELastName" << QString();
        QTest::newRow("a name onto a name box") << QStringLiteral("Curie") << "EFirstName" << QString();
    }
    void dropsAreTakenWholeOrNotAtAll()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, to);
        QFETCH(QString, after);
        ShownForm form;
        auto* target = form->findChild<QWidget*>(to);
        form->RTTitle->setText(dragged);
        form->RTTitle->selectAll();
        dragSelection(form->RTTitle, target, QPoint(4, 4));
        QCOMPARE(form->RTTitle->text(), dragged);
        QCOMPARE(target->property("text").toString(), after);
    }

    void movingTextInsideAMemoOverItsLimitKeepsItAll()
    {
        ShownForm form;
        TMemo* memo = form->RTTitle;
        const QString text = QStringLiteral("word ") + QString(1000, u'x');
        memo->setText(text);
        QTextCursor word(memo->document());
        word.setPosition(4, QTextCursor::KeepAnchor);
        memo->setTextCursor(word);
        dragSelection(memo, memo, QPoint(memo->width() / 2, memo->height() - 12));
        QVERIFY(memo->text() != text);
        QCOMPARE(memo->textLength(), text.size());
        QVERIFY(memo->text().contains(QStringLiteral("word")));
    }

    void aMoveInsideTheMemoKeepsEveryCharacter()
    {
        ShownForm form;
        TMemo* memo = form->RTTitle;
        const QString text = QStringLiteral("a\u00A0b and then a longer line of words");
        memo->setText(text);
        QTextCursor moved(memo->document());
        moved.setPosition(3, QTextCursor::KeepAnchor);
        memo->setTextCursor(moved);
        dragSelection(memo, memo, QPoint(memo->width() / 2, memo->height() - 12));
        QVERIFY(memo->text() != text);
        QCOMPARE(memo->text().size(), text.size());
        QVERIFY(memo->text().contains(QStringLiteral("a\u00A0b")));
    }

    // The primary selection's middle click pastes as every paste does.
    void aMiddleClickPastesAsAPasteDoes_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("after");
        QTest::newRow("a date into the empty date box")
            << "MEDate" << QStringLiteral("12/31/05") << 100 << QStringLiteral("12/31/05");
        QTest::newRow("digits into the empty date box")
            << "MEDate" << QStringLiteral("123105") << 100 << QStringLiteral("12/31/05");
        QTest::newRow("a name that fits")
            << "ELastName" << QStringLiteral("Kowals") << 6 << QStringLiteral("Kowals");
        QTest::newRow("a name past the file's bound")
            << "ELastName" << QStringLiteral("Kowals") << 5 << QString();
        QTest::newRow("a title past the file's bound")
            << "RTTitle" << QStringLiteral("Kowals") << 5 << QStringLiteral("\r\n");
    }
    void aMiddleClickPastesAsAPasteDoes()
    {
        QFETCH(QString, to);
        QFETCH(QString, selected);
        QFETCH(int, room);
        QFETCH(QString, after);
        ShownForm form;
        auto* target = form->findChild<QWidget*>(to);
        const qsizetype size = registrationBytes(*form).size();
        form->EInstitution->setText(QString(MaxRegistrationBytes - room - size, u'i'));
        QApplication::clipboard()->setText(selected, QClipboard::Selection);
        runInput(QStringLiteral("mousemove %1 click 2")
                     .arg(argument(target->mapToGlobal(target->rect().center()))));
        const QString text = to == u"RTTitle" ? form->RTTitle->text() : target->property("text").toString();
        QCOMPARE(text, after);
        QVERIFY(registrationBytes(*form).size() <= MaxRegistrationBytes);
    }

    // A drop is a move only when the target took all of it, also in another process: there the
    // memo refuses a drop that would pass its limit while the text is dragged over it.
    void aDropIntoAnotherProcessIsAMoveOnlyWhenTaken_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("left");
        QTest::newRow("onto an empty memo") << 0 << QString();
        QTest::newRow("onto a memo with too little room") << 395 << QStringLiteral("Title of A");
    }
    void aDropIntoAnotherProcessIsAMoveOnlyWhenTaken()
    {
        QFETCH(int, held);
        QFETCH(QString, left);
        ShownForm form;
        form->move(0, 0);
        QProcess other;
        other.start(QStringLiteral(OLMA_PROGRAM), QStringList());
        QVERIFY(other.waitForStarted());
        const QString window =
            runTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(other.processId())})
                .section(u'\n', 0, 0);
        QVERIFY(!window.isEmpty());
        const QPoint otherAt(form->width() + 8, 0);
        runTool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QString::number(otherAt.x()),
                 QString::number(otherAt.y())});
        // The other program learns its new place from a ConfigureNotify that comes in ahead of the
        // click and the drag's messages.
        const QPoint otherMemo = otherAt + form->RTTitle->mapTo(&*form, form->RTTitle->rect().center());
        runInput(QStringLiteral("mousemove %1 click 1").arg(argument(otherMemo)));
        // Without a window manager the program takes the keyboard focus once it has the click.
        QVERIFY(QTest::qWaitFor([&window] { return inputMark->inputFocus() == window.toUInt(); }, 10000));
        if (held > 0)
            typeIntoAnotherProgram(QString(held, u'x'));
        form->RTTitle->setText(QStringLiteral("Title of A"));
        form->RTTitle->selectAll();
        dragSelectionTo(form->RTTitle, otherMemo, true);
        QCOMPARE(form->RTTitle->text(), left);
        other.kill();
        other.waitForFinished();
    }

    // Whatever becomes of a drag, the window takes input as before.
    void aQuickDragLeavesTheWindowTakingInput_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("steps");
        QTest::newRow("onto the date box in 12 steps") << "MEDate" << 12;
        QTest::newRow("onto the date box in 4 steps") << "MEDate" << 4;
        QTest::newRow("onto the title band in 12 steps") << "Opis1" << 12;
        QTest::newRow("onto the title band in 4 steps") << "Opis1" << 4;
    }
    void aQuickDragLeavesTheWindowTakingInput()
    {
        QFETCH(QString, to);
        QFETCH(int, steps);
        ShownForm form;
        const QString title = QStringLiteral("My poster title");
        form->RTTitle->setText(title);
        form->RTTitle->setFocus();
        form->RTTitle->selectAll();
        quickDragSelection(form->RTTitle, form->findChild<QWidget*>(to), steps);
        QCOMPARE(form->RTTitle->text(), title);
        clickAt(form->EFirstName);
        QCOMPARE(QApplication::focusWidget(), form->EFirstName);
        typeText(QStringLiteral("Ann"));
        QCOMPARE(form->EFirstName->text(), QStringLiteral("Ann"));
    }

private:
    bool m_onX;
};

int main(int argc, char** argv)
{
    // The server must be up before the application connects to it, and outlive it.
    std::unique_ptr<PrivateX> x;
    if (!inPackageBuild() && PrivateX::isAvailable() && !xdotool().isEmpty()) {
        // Wide enough for two windows side by side.
        x = std::make_unique<PrivateX>(QSize(1460, 768));
        if (x->isRunning()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            qputenv("DISPLAY", x->display().toLatin1());
        }
    }
    QApplication app(argc, argv);
    std::unique_ptr<XInputMark> mark;
    if (x && x->isRunning()) {
        mark = std::make_unique<XInputMark>();
        inputMark = mark.get();
    }
    TestDragDrop test(x && x->isRunning());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dragdrop.moc"
