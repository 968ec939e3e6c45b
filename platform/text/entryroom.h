#pragma once
#include <QtGlobal>
#include <functional>

class QWidget;

// The room that the text controls of one window share. What the user enters may not make the
// window's content larger than its bound (a registration larger than Save writes could never be
// saved), so a control asks before it takes an entry, and an entry that does not fit is refused
// whole before any of it is inserted or laid out. A window without a measure has room for all.
namespace entryroom {

// Gives the bytes the window's content takes now.
using Measure = std::function<qint64()>;

void setMeasure(QWidget* window, Measure measure, qint64 bound);
// Whether the window of `control` has room for its content to grow by `added` bytes (one byte a
// character, as the code page holds them).
bool hasRoomFor(const QWidget* control, qint64 added);
// Whether the window's content, with an edit already made, is larger than its bound.
bool overfull(const QWidget* control);

} // namespace entryroom
