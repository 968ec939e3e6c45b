#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

// Plays the user in front of the real modal windows: each new modal window the program opens
// is handed to the next step, which looks at it and answers through its widgets.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalScript(QList<Step> steps);
    // How many steps have been played.
    int played() const { return m_played; }

private:
    void poll();
    QList<Step> m_steps;
    int m_played = 0;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};
