#pragma once
#include <QPointer>
#include <QWidget>

// Takes the keyboard focus off the window's controls for as long as it lives, as if the window
// had lost the focus to another one: no text cursor, no focus frame, selections kept. The
// control that had the focus gets it back the same way.
class ScopedFocusAside
{
public:
    explicit ScopedFocusAside(QWidget& window);
    ~ScopedFocusAside();
    ScopedFocusAside(const ScopedFocusAside&) = delete;
    ScopedFocusAside& operator=(const ScopedFocusAside&) = delete;

private:
    QPointer<QWidget> m_focused;
};
