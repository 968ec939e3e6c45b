// Typing in a box that holds the longest text the registration's bound allows: the time of one
// key, one caret blink and one repaint, each against the same in a box with a typical text. No
// target: the figures show what a participant who pasted that much still waits for a key.
#include "form/frolma.h"
#include "meanruntime.h"
#include "regfile/sizelimit.h"

#include "regfile/registrationwriter.h"
#include "shell/application.h"
#include "shell/commands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

void press(QWidget* target, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

struct Figures
{
    double keyMs;
    double blinkMs;
    double repaintMs;
    // The part of a key that asks the window for room.
    double roomMs;
};

// The institution box holding `text`, typed into at its end, as the participant sees it.
Figures measure(const QString& text, int runs)
{
    auto form = std::make_unique<TFrOLMA>();
    connectCommands(*form);
    form->show();
    TEdit* box = form->EInstitution;
    box->setText(text);
    box->setFocus();
    box->end(false);
    QCoreApplication::processEvents();
    Figures f{};
    // A letter typed and erased again: two keys.
    f.keyMs = msPerRun(runs,
                       [&] {
                           press(box, Qt::Key_A, QStringLiteral("a"));
                           press(box, Qt::Key_Backspace, QString());
                       }) /
              2;
    // A blink repaints the caret's place.
    const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().adjusted(-2, -2, 2, 2);
    f.blinkMs = msPerRun(runs, [&] { box->repaint(caret); });
    f.repaintMs = msPerRun(runs, [&] { box->repaint(); });
    f.roomMs = msPerRun(runs, [&] { registrationSize(*form); });
    return f;
}

void report(const char* what, double ms, double baseMs)
{
    std::printf("  %-25s %9.3f ms  (%7.1f x typical, %.3f ms)\n", what, ms, ms / baseMs, baseMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication(app);

    const Figures typical = measure(QStringLiteral("Politechnika \u0141\u00f3dzka"), 200);
    // The longest institution that leaves room for the one letter typed.
    qint64 rest = 0;
    {
        TFrOLMA empty;
        rest = registrationSize(empty);
    }
    const QString longest(MaxRegistrationBytes - rest - 1, u'i');
    const Figures worst = measure(longest, 10);
    std::printf("Institution box holding %lld characters (the registration at %lld of %lld bytes with the "
                "typed letter)\n",
                static_cast<long long>(longest.size()), static_cast<long long>(MaxRegistrationBytes),
                static_cast<long long>(MaxRegistrationBytes));
    report("key", worst.keyMs, typical.keyMs);
    report("blink", worst.blinkMs, typical.blinkMs);
    report("repaint", worst.repaintMs, typical.repaintMs);
    report("of a key: the room check", worst.roomMs, typical.roomMs);
    return 0;
}
