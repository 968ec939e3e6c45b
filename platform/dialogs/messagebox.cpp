#include "platform/dialogs/messagebox.h"

#include "platform/windowing/windowframe.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace messagebox {
namespace {

Hook& hook()
{
    static Hook h;
    return h;
}

// The box belongs to the program's window: above it, modal to it and, on Wayland, placed by the
// compositor as its dialog. The window owns it and may go first, so it is held by a guard.
Answer runRealBox(const Request& request)
{
    const QPointer<QMessageBox> box =
        new QMessageBox(request.kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information,
                        request.caption, request.text, QMessageBox::NoButton, windowframe::owner());
    const auto cleanUp = qScopeGuard([&box] { delete box.data(); });
    box->setTextFormat(Qt::PlainText);
    windowframe::prepare(box);
    QPushButton* first = nullptr;
    QPushButton* no = nullptr;
    if (request.buttons == Buttons::Ok) {
        first = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setEscapeButton(first);
    } else {
        first = box->addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box->addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box->setEscapeButton(no);
    }
    box->setDefaultButton(first);
    if (!windowframe::runModal(box))
        return Answer::Cancel;
    if (box->clickedButton() == first)
        return request.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    return no && box->clickedButton() == no ? Answer::No : Answer::Cancel;
}

} // namespace

Answer show(const Request& request)
{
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
    hook() = std::move(h);
}

} // namespace messagebox
