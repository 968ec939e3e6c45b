#include "platform/radiobutton.h"

#include <QFocusEvent>

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        m_tabStop = checked;
        if (checked)
            Q_EMIT Click();
    });
}

void TRadioButton::focusInEvent(QFocusEvent* event)
{
    // Arrow keys and the mouse reach every option; Tab passes over those that are no tab stop.
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byTab && !m_tabStop) {
        focusNextPrevChild(event->reason() == Qt::TabFocusReason);
        return;
    }
    QRadioButton::focusInEvent(event);
}
