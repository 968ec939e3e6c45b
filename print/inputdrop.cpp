/*
 * While alive, filters every event of the application and swallows mouse presses, releases,
 * double-clicks, key events and shortcuts whose receiver is one of the given widgets or lies
 * inside one. Every other event passes.
 */
#include "print/inputdrop.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}
} // namespace

ScopedInputDrop::ScopedInputDrop(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        m_widgets.append(widget);
    QCoreApplication::instance()->installEventFilter(this);
}

ScopedInputDrop::~ScopedInputDrop()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void ScopedInputDrop::dropQueuedInput()
{
    // Input queued before this point is delivered now, so it meets the filter and is dropped.
    QCoreApplication::processEvents();
}

bool ScopedInputDrop::eventFilter(QObject* watched, QEvent* event)
{
    return isInput(event->type()) && isMeantForDropped(watched);
}

bool ScopedInputDrop::isMeantForDropped(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    for (const QPointer<QWidget>& dropped : m_widgets) {
        // A deleted widget leaves a null guard and matches nothing, and a receiver that is not a
        // widget is never dropped.
        if (widget && dropped && (widget == dropped || dropped->isAncestorOf(widget)))
            return true;
    }
    return false;
}
