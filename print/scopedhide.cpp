/*
 * Hides the widgets that are shown and shows them again through guarded pointers, skipping any
 * deleted meanwhile.
 */
#include "print/scopedhide.h"

ScopedHide::ScopedHide(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets) {
        // An already hidden widget is not recorded, so it stays hidden afterwards.
        if (widget->isHidden())
            continue;
        widget->hide();
        m_hidden.append(widget);
    }
}

ScopedHide::~ScopedHide()
{
    for (const QPointer<QWidget>& widget : m_hidden) {
        if (widget)
            widget->show();
    }
}
