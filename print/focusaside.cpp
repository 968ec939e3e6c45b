#include "print/focusaside.h"

ScopedFocusAside::ScopedFocusAside(QWidget& window)
{
    QWidget* focused = window.focusWidget();
    if (!focused || !focused->hasFocus())
        return;
    m_focused = focused;
    // The window itself takes no input; a focus that leaves for a reason of the window's
    // activation neither checks a box's input nor clears a selection.
    window.setFocus(Qt::ActiveWindowFocusReason);
}

ScopedFocusAside::~ScopedFocusAside()
{
    if (m_focused)
        m_focused->setFocus(Qt::ActiveWindowFocusReason);
}
