#pragma once
#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariantList>

// One object of a program on the accessibility bus, as AT-SPI names it.
struct AtSpiObject
{
    QString service;
    QString path;
};

// A D-Bus session of the test's own with the accessibility bus that a desktop starts for
// assistive technologies. A program started with the session's address in its environment (and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON) shows its controls there, and the test reaches them over
// AT-SPI as a screen reader or an on-screen keyboard does. It all stops with this object.
class AccessibilityBus
{
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool isRunning() const { return m_bus.isConnected(); }
    // Why it does not run.
    QString why() const { return m_why; }
    // For DBUS_SESSION_BUS_ADDRESS.
    QString sessionAddress() const { return m_sessionAddress; }

    // The programs that have shown themselves on the bus.
    QList<AtSpiObject> applications();
    QList<AtSpiObject> children(const AtSpiObject& object);
    // The object and all objects below it.
    QList<AtSpiObject> tree(const AtSpiObject& object);
    // A property of the object's Accessible interface: "Name", "Description".
    QString property(const AtSpiObject& object, const QString& name);
    // Calls a method of one of the object's interfaces ("Text", "EditableText"), waiting for the
    // answer; an empty list when there is none.
    QVariantList call(const AtSpiObject& object, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    // The object's whole text, through its Text interface.
    QString text(const AtSpiObject& object);

private:
    QProcess m_daemon;
    QString m_why;
    QString m_sessionAddress;
    QDBusConnection m_session;
    QDBusConnection m_bus;
};
