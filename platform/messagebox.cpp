/*
 * Shows message boxes, either as a real QMessageBox or through a hook that, once set, answers
 * every request in the box's place. error, information and askYes each build a Request and pass it
 * to show, which checks the hook first. The hook lives in a function-local static, so it exists
 * from its first use and stays until setHook replaces it.
 */
#include "platform/messagebox.h"

#include "platform/windowframe.h"

#include <QMessageBox>
#include <QPushButton>

namespace messagebox {
namespace {

Hook& hook()
{
    static Hook h;
    return h;
}

Answer runRealBox(const Request& request)
{
    QMessageBox box(request.kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    request.caption, request.text);
    // Plain text, so characters that look like markup in the message show as they are.
    box.setTextFormat(Qt::PlainText);
    windowframe::prepare(&box);
    if (request.buttons == Buttons::Ok) {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        // Escape clicks OK and so gives Ok; Cancel comes back only when the box closes with no
        // button clicked.
        box.setEscapeButton(ok);
        box.exec();
        return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
    }
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape answers No, not Cancel; askYes treats No and Cancel alike as false.
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    return box.clickedButton() == no ? Answer::No : Answer::Cancel;
}

} // namespace

Answer show(const Request& request)
{
    // A set hook takes every request, and no real box is shown.
    if (hook())
        return hook()(request);
    return runRealBox(request);
}

void error(const QString& text)
{
    show({Kind::Error, QStringLiteral("Error"), text, Buttons::Ok});
}

void information(const QString& text)
{
    show({Kind::Information, QStringLiteral("Information"), text, Buttons::Ok});
}

bool askYes(const QString& text)
{
    return show({Kind::Information, QStringLiteral("Information"), text, Buttons::YesNo}) == Answer::Yes;
}

void setHook(Hook h)
{
    // An empty Hook brings the real box back, since show tests the hook's truth.
    hook() = std::move(h);
}

} // namespace messagebox
