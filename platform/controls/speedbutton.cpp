/*
 * Takes no keyboard focus and is never a dialog's default by auto-default.
 */
#include "platform/controls/speedbutton.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}
