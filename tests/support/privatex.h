#pragma once
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// An X server of the test's own (Xvfb, 1024 x 768 at 24 bits unless told another size) on a display number it
// picks itself, so that tests never meet another session's display. It stops with this object, and with the
// test process should that die first.
class PrivateX
{
public:
    // Two monitors side by side, each of the screen's size, the primary one on the right: Xorg
    // with its dummy driver, as Xvfb keeps no RandR monitors.
    enum class Monitors { One, TwoPrimaryRight };

    explicit PrivateX(QSize screen = QSize(1024, 768), Monitors monitors = Monitors::One);
    ~PrivateX();
    PrivateX(const PrivateX&) = delete;
    PrivateX& operator=(const PrivateX&) = delete;

    // Whether Xvfb is installed at all; a test without it is skipped.
    static bool isAvailable(Monitors monitors = Monitors::One);
    bool isRunning() const { return !m_display.isEmpty(); }
    // ":N", for DISPLAY.
    QString display() const { return m_display; }
    // What the screen shows now, as xwd reads it; null when it cannot be read.
    QImage screen() const;

private:
    bool startXorg(QSize monitor);
    QProcess m_server;
    QTemporaryDir m_files;
    QString m_display;
};
