#pragma once
#include <QRadioButton>

// A radio button of the group formed by its parent. Checking it, by code or by the user,
// unchecks its siblings silently and then runs Click once; unchecking runs nothing.
// Tab visits it only while it is a tab stop: checking makes it one, being unchecked stops that.
class TRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop)
public:
    explicit TRadioButton(QWidget* parent = nullptr);

    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool on) { m_tabStop = on; }

Q_SIGNALS:
    void Click();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_tabStop = false;
};
