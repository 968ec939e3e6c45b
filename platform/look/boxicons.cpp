#include "platform/look/boxicons.h"

#include "platform/look/drawing.h"

#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

namespace boxicons {
namespace {

QString drawingOf(QStyle::StandardPixmap picture)
{
    switch (picture) {
    case QStyle::SP_MessageBoxCritical:
        return QStringLiteral("box-error");
    case QStyle::SP_MessageBoxInformation:
        return QStringLiteral("box-information");
    case QStyle::SP_MessageBoxQuestion:
        return QStringLiteral("box-question");
    case QStyle::SP_MessageBoxWarning:
        return QStringLiteral("box-warning");
    default:
        return {};
    }
}

// Setting a box's icon again draws it at the pixel ratio of the box's screen.
void redraw(QMessageBox* box)
{
    if (box->icon() != QMessageBox::NoIcon)
        box->setIcon(box->icon());
}

// A box's window is there once the box is shown, and may be a new one each time it is shown.
class ScreenFollower : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* box = static_cast<QMessageBox*>(watched);
        if (QWindow* window = box->windowHandle()) {
            QObject::disconnect(window, &QWindow::screenChanged, box, nullptr);
            QObject::connect(window, &QWindow::screenChanged, box, [box] { redraw(box); });
            redraw(box);
        }
        return false;
    }
};

ScreenFollower& follower()
{
    static ScreenFollower f;
    return f;
}

} // namespace

QIcon icon(QStyle::StandardPixmap picture)
{
    const QString drawing = drawingOf(picture);
    if (drawing.isEmpty())
        return {};
    // The drawing at the size asked for, and the bitmap added to it where that is the size in
    // device pixels.
    QIcon icon = drawingIcon(QStringLiteral(":/boxes/") + drawing);
    icon.addFile(QStringLiteral(":/boxes/%1-32.png").arg(drawing));
    return icon;
}

void followScreen(QWidget* widget)
{
    if (qobject_cast<QMessageBox*>(widget))
        widget->installEventFilter(&follower());
}

void stopFollowingScreen(QWidget* widget)
{
    widget->removeEventFilter(&follower());
    if (QWindow* window = widget->windowHandle())
        QObject::disconnect(window, &QWindow::screenChanged, widget, nullptr);
}

} // namespace boxicons
