#pragma once
#include <QPushButton>

// A command button that never takes the keyboard focus and fires when the left button is
// released over it. It has no shortcut.
class TSpeedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
};
