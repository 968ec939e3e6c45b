/*
 * Starts a private dbus-daemon session, reads its address, and asks org.a11y.Bus on that session
 * for the accessibility bus address, which starts the bus. It then connects to that bus. If any
 * step fails, m_why gets the reason and construction stops, leaving isRunning false. Every query
 * goes through call(): applications asks the registry root for its children, tree walks children
 * recursively, property uses org.freedesktop.DBus.Properties.Get, and text uses Text.GetText. The
 * destructor disconnects both connections before it ends the daemon.
 */
#include "support/accessibilitybus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

const QString AtSpi = QStringLiteral("org.a11y.atspi.");

// connectToBus returns an existing connection with the same name, so the owner's address is part
// of the name to keep two instances apart.
QString uniqueName(const void* owner, const char* what)
{
    return QStringLiteral("olma-%1-%2").arg(QLatin1String(what)).arg(quintptr(owner));
}

// Reads an array of (string, object path) structures, the form AT-SPI uses for object references,
// into AtSpiObject values.
QList<AtSpiObject> objectsOf(const QVariant& reply)
{
    QList<AtSpiObject> objects;
    const auto argument = reply.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        AtSpiObject object;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> object.service >> path;
        argument.endStructure();
        object.path = path.path();
        objects.append(object);
    }
    argument.endArray();
    return objects;
}

} // namespace

// Both connections start as named but unconnected, so the members are valid even when setup stops
// early.
AccessibilityBus::AccessibilityBus()
    : m_session(QStringLiteral("unconnected")), m_bus(QStringLiteral("unconnected"))
{
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address")});
    // Waits up to 10 s to start, then up to 10 s for the first output.
    if (!m_daemon.waitForStarted(10000) || !m_daemon.waitForReadyRead(10000)) {
        m_why = QStringLiteral("dbus-daemon does not start: ") + m_daemon.errorString();
        return;
    }
    // With --print-address, the first output line is the session bus address.
    m_sessionAddress = QString::fromUtf8(m_daemon.readLine()).trimmed();
    m_session = QDBusConnection::connectToBus(m_sessionAddress, uniqueName(this, "session"));
    // Asking for the accessibility bus starts it, as at-spi2-core has the session bus do.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // Blocks up to 20 s while the accessibility bus is started.
    const QDBusReply<QString> address = m_session.call(ask, QDBus::Block, 20000);
    if (!address.isValid()) {
        m_why = QStringLiteral("no accessibility bus (at-spi2-core): ") + address.error().message();
        return;
    }
    m_bus = QDBusConnection::connectToBus(address.value(), uniqueName(this, "a11y"));
    if (!m_bus.isConnected())
        m_why = QStringLiteral("the accessibility bus does not answer: ") + m_bus.lastError().message();
}

AccessibilityBus::~AccessibilityBus()
{
    // Connections are dropped before their daemon goes away.
    QDBusConnection::disconnectFromBus(m_bus.name());
    QDBusConnection::disconnectFromBus(m_session.name());
    // The accessibility bus and its registry end with the session they belong to.
    m_daemon.terminate();
    // If terminate is not obeyed within 5 s, the daemon is killed; the last wait reaps it.
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

QVariantList AccessibilityBus::call(const AtSpiObject& object, const QString& interface,
                                    const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    // A program still starting on a busy machine answers late, but it answers.
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, 30000);
    // Error replies and timeouts are logged and give an empty list, which every caller here treats
    // as no result.
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply.arguments();
    qWarning("%s.%s on %s: %s", qPrintable(interface), qPrintable(method), qPrintable(object.path),
             qPrintable(reply.errorMessage()));
    return QVariantList();
}

QList<AtSpiObject> AccessibilityBus::applications()
{
    const QVariantList reply =
        call({QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")},
             AtSpi + QStringLiteral("Accessible"), QStringLiteral("GetChildren"));
    // The first reply argument is the array of children.
    return reply.isEmpty() ? QList<AtSpiObject>() : objectsOf(reply.first());
}

QList<AtSpiObject> AccessibilityBus::children(const AtSpiObject& object)
{
    const QVariantList reply =
        call(object, AtSpi + QStringLiteral("Accessible"), QStringLiteral("GetChildren"));
    return reply.isEmpty() ? QList<AtSpiObject>() : objectsOf(reply.first());
}

QList<AtSpiObject> AccessibilityBus::tree(const AtSpiObject& object)
{
    // Pre-order, depth first: the object comes first, then each child's whole subtree in child
    // order.
    QList<AtSpiObject> all{object};
    for (const AtSpiObject& child : children(object))
        all += tree(child);
    return all;
}

QString AccessibilityBus::property(const AtSpiObject& object, const QString& name)
{
    const QVariantList reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {AtSpi + QStringLiteral("Accessible"), name});
    // Get returns the value wrapped in a D-Bus variant, so it is unwrapped before conversion to
    // text.
    return reply.isEmpty() ? QString() : reply.first().value<QDBusVariant>().variant().toString();
}

QString AccessibilityBus::text(const AtSpiObject& object)
{
    const QVariantList reply =
        call(object, AtSpi + QStringLiteral("Text"), QStringLiteral("GetText"), {0, -1});
    return reply.isEmpty() ? QString() : reply.first().toString();
}
