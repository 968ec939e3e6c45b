// Drags with the real mouse of an X server of the test's own: Qt's offscreen platform carries
// out no drags.
#include "support/formfixture.h"
#include "support/privatex.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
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

// Drags the memo's selection onto `to` at `onTarget` with the pointer: press on the last
// selected character, move past the drag distance, move over the target, release.
void dragSelection(TMemo* from, QWidget* to, QPoint onTarget)
{
    QTextCursor last = from->textCursor();
    last.setPosition(last.selectionEnd() - 1);
    const QPoint start = from->viewport()->mapToGlobal(from->cursorRect(last).center() + QPoint(2, 0));
    const QPoint end = to->mapToGlobal(onTarget);
    const QString script =
        QStringLiteral("mousemove %1 mousedown 1 sleep 0.2 mousemove %2 sleep 0.2 mousemove "
                       "%3 sleep 0.2 mousemove %4 sleep 0.2 mouseup 1 sleep 0.2")
            .arg(argument(start), argument(start + QPoint(30, 0)), argument(end - QPoint(1, 0)),
                 argument(end));
    QProcess pointer;
    pointer.start(xdotool(), script.split(u' '));
    QVERIFY(pointer.waitForStarted());
    while (pointer.state() != QProcess::NotRunning)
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
        if (!m_onX)
            QSKIP("needs Xvfb and xdotool");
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

private:
    bool m_onX;
};

int main(int argc, char** argv)
{
    // The server must be up before the application connects to it, and outlive it.
    std::unique_ptr<PrivateX> x;
    if (PrivateX::isAvailable() && !xdotool().isEmpty()) {
        x = std::make_unique<PrivateX>();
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
