#pragma once
#include <QRadioButton>

// A radio button of the group formed by its parent. Checking it, by code or by the user,
// unchecks its siblings silently and then runs Click once; unchecking runs nothing.
// Tab visits it only while it is a tab stop: checking makes it one, being unchecked ends
// that; the form may make an option a tab stop from the start. Arrow keys reach every option.
class TRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop)
public:
    explicit TRadioButton(QWidget* parent = nullptr);

    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool on);

Q_SIGNALS:
    void Click();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    // Qt lets Tab reach only the focused option of a group; the tab stops decide here instead.
    void applyTabStopsOfGroup();

    bool m_tabStop = false;
};
