/*
 * Click follows Qt's toggled signal, which fires only on real state changes.
 */
#include "platform/controls/checkbox.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QAbstractButton::toggled, this, &TCheckBox::Click);
}
