#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

// Drops the mouse and keyboard input meant for the given widgets and their children for as long
// as it lives: a click that arrives for a hidden command bar must not reach it later.
class ScopedInputDrop : public QObject
{
public:
    explicit ScopedInputDrop(std::initializer_list<QWidget*> widgets);
    ~ScopedInputDrop() override;

    // Takes in the input still queued and drops it too. Runs the event loop once, so a window
    // closed meanwhile may be deleted in it: the caller reaches its widgets through guarded
    // pointers only, afterwards.
    void dropQueuedInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMeantForDropped(QObject* receiver) const;
    QList<QPointer<QWidget>> m_widgets;
};
