/*
 * Keeps a tab-stop flag for each option and turns it into a focus policy: StrongFocus while the
 * option is a tab stop, ClickFocus otherwise. Toggling makes the checked option a tab stop and
 * emits Click, and takes the flag from the unchecked one.
 */
#include "platform/controls/radiobutton.h"

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent)
{
    setTabStop(false);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        setTabStop(checked);
        if (checked)
            Q_EMIT Click();
    });
}

void TRadioButton::setTabStop(bool on)
{
    m_tabStop = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioButton::focusInEvent(QFocusEvent* event)
{
    QRadioButton::focusInEvent(event);
    applyTabStopsOfGroup();
}

void TRadioButton::applyTabStopsOfGroup()
{
    if (!parentWidget())
        return;
    // The group is only the parent's direct children, and each gets the policy its own flag calls
    // for.
    for (TRadioButton* option : parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly))
        option->setTabStop(option->m_tabStop);
}
