#pragma once
#include <QProcess>
#include <QSize>
#include <QString>

// An X server of the test's own (Xvfb, 1024 x 768 at 24 bits unless told another size) on a display number it
// picks itself, so that tests never meet another session's display. It stops with this object, and with the
// test process should that die first.
class PrivateX
{
public:
    explicit PrivateX(QSize screen = QSize(1024, 768));
    ~PrivateX();
    PrivateX(const PrivateX&) = delete;
    PrivateX& operator=(const PrivateX&) = delete;

    // Whether Xvfb is installed at all; a test without it is skipped.
    static bool isAvailable();
    bool isRunning() const { return !m_display.isEmpty(); }
    // ":N", for DISPLAY.
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};
