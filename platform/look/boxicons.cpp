#include "platform/look/boxicons.h"

#include "platform/look/drawing.h"

#include <QEvent>
#include <QMessageBox>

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

// Qt tells a window's widgets that the window moved to another screen by ScreenChangeInternal;
// setting a box's icon again draws it at the box's pixel ratio there.
class ScreenFollower : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal) {
            auto* box = static_cast<QMessageBox*>(watched);
            if (box->icon() != QMessageBox::NoIcon)
                box->setIcon(box->icon());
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
}

} // namespace boxicons
