// Drags with the real mouse of an X server of the test's own: Qt's offscreen platform carries
// out no drags.
#include "support/formfixture.h"
#include "support/formsnapshot.h"
#include "support/packagebuild.h"
#include "support/privatex.h"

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

// Runs an xdotool script and waits until it has ended and the program has taken its input. A
// drag still under way well after the pointer was released has hung the window: it is cancelled
// then, so that the test can go on, and the test fails.
void runPointer(const QString& script)
{
    QProcess pointer;
    bool hung = false;
    QTimer watch;
    watch.setInterval(2000);
    QObject::connect(&pointer, &QProcess::finished, &watch, qOverload<>(&QTimer::start));
    QObject::connect(&watch, &QTimer::timeout, [&hung] {
        hung = true;
        QDrag::cancel();
    });
    pointer.start(xdotool(), script.split(u' ', Qt::SkipEmptyParts));
    QVERIFY(pointer.waitForStarted());
    while (pointer.state() != QProcess::NotRunning)
        QTest::qWait(50);
    QTest::qWait(200);
    watch.stop();
    QVERIFY2(!hung, "a drag went on after the pointer was released");
}

// Where a drag of the memo's selection starts: on its last selected character.
QPoint selectionPoint(TMemo* from)
{
    QTextCursor last = from->textCursor();
    last.setPosition(last.selectionEnd() - 1);
    return from->viewport()->mapToGlobal(from->cursorRect(last).center() + QPoint(2, 0));
}

// Drags the memo's selection to the screen point `end` with the pointer: press on the last
// selected character, move past the drag distance, move over the target, release.
void dragSelectionTo(TMemo* from, QPoint end)
{
    const QPoint start = selectionPoint(from);
    runPointer(QStringLiteral("mousemove %1 mousedown 1 sleep 0.2 mousemove %2 sleep 0.2 mousemove "
                              "%3 sleep 0.2 mousemove %4 sleep 0.2 mouseup 1 sleep 0.2")
                   .arg(argument(start), argument(start + QPoint(30, 0)), argument(end - QPoint(1, 0)),
                        argument(end)));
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
    runPointer(script + QStringLiteral("mouseup 1"));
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
    runPointer(QStringLiteral("mousemove %1 click 1").arg(argument(target->mapToGlobal(QPoint(6, 6)))));
}

void typeText(const QString& text)
{
    QProcess typing;
    typing.start(xdotool(), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
    QVERIFY(typing.waitForStarted());
    while (typing.state() != QProcess::NotRunning)
        QTest::qWait(50);
    QTest::qWait(200);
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
        runPointer(QStringLiteral("mousemove %1 click 2")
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
        QTest::qWait(300);
        const QPoint otherMemo = otherAt + form->RTTitle->mapTo(&*form, form->RTTitle->rect().center());
        runPointer(QStringLiteral("mousemove %1 click 1").arg(argument(otherMemo)));
        typeText(QString(held, u'x'));
        form->RTTitle->setText(QStringLiteral("Title of A"));
        form->RTTitle->selectAll();
        dragSelectionTo(form->RTTitle, otherMemo);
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
    TestDragDrop test(x && x->isRunning());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dragdrop.moc"
