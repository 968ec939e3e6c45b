#pragma once
#include "support/privatex.h"

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>

// A Wayland desktop of the test's own in a window of a private Xvfb, with the pixman renderer,
// on a plain background and without a panel, stopped with this object: weston with its X11
// backend (it offers no decoration protocol: programs draw their own captions), or sway with
// wlroots' X11 backend (it draws the caption of every window that asks it to). The program
// runs there on Qt's Wayland platform with the protocol log on; input comes through the X
// server (xdotool), and what the compositor shows is read back from the X server (xwd).
class WaylandSession
{
public:
    enum class Compositor { Weston, Sway };

    explicit WaylandSession(QSize output, Compositor compositor = Compositor::Weston);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool isRunning() const { return m_running; }
    QString why() const { return m_why; }

    // Starts `program` on this desktop; it stops with the session.
    QProcess* start(const QString& program);
    // The requests and events between the program and the compositor so far (WAYLAND_DEBUG).
    QString protocolLog() const;

    // What the compositor shows now.
    QImage screen();
    // Where the one window stands on the screen, caption and frame included; empty when
    // no window shows.
    QRect windowOnScreen();
    // Waits until a window shows and stops changing, and returns where it came to rest.
    QRect settledWindow(int timeoutMs = 10000);

    bool click(QPoint at);
    // Waits until `area` of the screen stops changing, and returns what it shows then; null
    // when it still changes after `timeoutMs`.
    QImage settledArea(const QRect& area, int timeoutMs = 5000) { return settledArea(area, 0, timeoutMs); }
    // The same where up to `blinking` pixels may change from one picture to the next: a text
    // box's caret blinks whatever the program does.
    QImage settledArea(const QRect& area, int blinking, int timeoutMs);
    // Puts the pointer in a corner of the screen clear of `window` and waits until the compositor has
    // drawn it there: the window shows no pointer any more.
    bool movePointerAwayFrom(const QRect& window);
    // Presses a key (xdotool's names) in the window that has the keyboard focus.
    bool key(const QString& name);
    bool type(const QString& text);
    bool xdotool(const QStringList& arguments);
    // sway only: what swaymsg prints for `arguments` (a command of sway's, or `-t get_tree`);
    // empty when sway refused it.
    QString swaymsg(const QStringList& arguments);

private:
    bool startWeston(QSize output, const QProcessEnvironment& env);
    bool startSway(QSize output, QProcessEnvironment env);
    QString runtimeEntry(const QString& pattern) const;

    bool m_running = false;
    QString m_why;
    PrivateX m_server;
    QTemporaryDir m_runtime;
    QString m_socket;
    QProcess m_compositor;
    QList<QProcess*> m_programs;
};
