#pragma once
#include "support/privatex.h"

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStringList>

// A display of the test's own: Xvfb on a free display number with openbox managing it, both
// stopped with this object. The program runs there as users start it, and the X server's own
// tools say where its windows are and what the window manager made of them.
class XSession
{
public:
    // `screen` is the size of each monitor.
    explicit XSession(QSize screen, PrivateX::Monitors monitors = PrivateX::Monitors::One);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when a tool the session needs is not installed or did not start; why() says which.
    bool isRunning() const { return m_running; }
    QString why() const { return m_why; }

    // Loads X resources into the server, as a desktop session does before it starts programs:
    // Qt takes the screen's scale from `Xft.dpi`. False when xrdb fails.
    bool loadResources(const QString& resources);
    // Starts `program` on this display; the process stops with the session.
    QProcess* start(const QString& program);
    // The id of the window with the exact title, waiting for it to appear; 0 when none does.
    quint32 waitForWindow(const QString& title, int timeoutMs = 10000);
    // The window's properties as xprop prints them, name to value.
    QMap<QString, QString> properties(quint32 window);
    // Where the client window is on the screen, without the window manager's frame.
    QRect clientOf(quint32 window);
    // Where the window manager's frame around the client window is on the screen.
    QRect frameOf(quint32 window);
    // Waits until the frame stops moving, and returns where it came to rest.
    QRect settledFrameOf(quint32 window);
    // What the screen shows now; null when it cannot be read.
    QImage screen() const { return m_server.screen(); }
    bool click(QPoint at);
    QString run(const QString& tool, const QStringList& arguments);

private:
    QProcessEnvironment environment() const;
    bool m_running = false;
    QString m_why;
    PrivateX m_server;
    QString m_display;
    QProcess m_windowManager;
    QList<QProcess*> m_programs;
};
