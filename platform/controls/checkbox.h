#pragma once
#include <QCheckBox>

// A check box whose Click runs exactly once whenever its state really changes, whether the
// user or the program changed it.
class TCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void Click();
};
