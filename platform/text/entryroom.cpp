#include "platform/text/entryroom.h"

#include <QObject>
#include <QWidget>

namespace entryroom {
namespace {

// Held by the window as a child, so it goes with the window.
class Room : public QObject
{
    Q_OBJECT
public:
    Room(QWidget* window, Measure m, qint64 b) : QObject(window), measure(std::move(m)), bound(b) {}
    Measure measure;
    qint64 bound;
};

const Room* roomOf(const QWidget* control)
{
    const QWidget* window = control ? control->window() : nullptr;
    return window ? window->findChild<Room*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void setMeasure(QWidget* window, Measure measure, qint64 bound)
{
    delete window->findChild<Room*>(QString(), Qt::FindDirectChildrenOnly);
    new Room(window, std::move(measure), bound);
}

bool hasRoomFor(const QWidget* control, qint64 added)
{
    if (added <= 0)
        return true;
    const Room* room = roomOf(control);
    // Compared as room left, so that no sum can overflow whatever `added` is.
    return !room || added <= room->bound - room->measure();
}

bool overfull(const QWidget* control)
{
    const Room* room = roomOf(control);
    return room && room->measure() > room->bound;
}

} // namespace entryroom

#include "entryroom.moc"
