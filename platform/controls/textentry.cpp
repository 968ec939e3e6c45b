/*
 * Locates one shown character of a one-line box by measuring text widths from the caret's known
 * position.
 */
#include "platform/controls/textentry.h"

#include <QFontMetrics>
#include <QLineEdit>

QRect lineCharacterRect(const QLineEdit& box, const QRect& caret, int offset)
{
    const QString shown = box.displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(box.font());
    // The origin is where the first character starts. For example, a caret at x 50 after 3
    // characters 30 wide gives 20.
    const int origin = caret.x() - metrics.horizontalAdvance(shown.left(box.cursorPosition()));
    const int x = origin + metrics.horizontalAdvance(shown.left(offset));
    return {x, caret.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height()};
}
