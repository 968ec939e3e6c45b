#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

// Hides widgets for as long as it lives and shows again those that were shown, whichever way
// the scope is left.
class ScopedHide
{
public:
    explicit ScopedHide(std::initializer_list<QWidget*> widgets);
    ~ScopedHide();
    ScopedHide(const ScopedHide&) = delete;
    ScopedHide& operator=(const ScopedHide&) = delete;

private:
    QList<QPointer<QWidget>> m_hidden;
};
