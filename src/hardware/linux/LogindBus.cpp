/*
 * Wraps calls to systemd-logind's manager object over named private system-bus connections. A
 * backend takes a name from NewConnectionName and passes it to every later call. Bus reuses the
 * live connection under that name, or opens it again after the bus went away. Call turns an
 * unreachable bus into an error reply, so callers test every outcome with Succeeded alone.
 * OwnSessionPath and ListInhibitors are built on Call.
 */
#include "hardware/linux/LogindBus.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusObjectPath>

namespace volten::logind {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

namespace {

// One counter serves all prefixes and is atomic, so names stay unique across threads: "a" then "b"
// give "a-0" and "b-1".
QAtomicInt g_connectionCount;

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
// Read at each connect (libdbus reads it only once per process).
QString SystemBusAddress() {
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : QString::fromUtf8(address);
}

}  // namespace

QString NewConnectionName(const char* prefix) {
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(g_connectionCount.fetchAndAddRelaxed(1));
}

QDBusConnection Bus(const QString& name) {
    QDBusConnection bus(name);
    if (bus.isConnected()) return bus;
    // connectToBus returns an existing connection of the same name, so a dead one must be dropped
    // first or it would come back again.
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(SystemBusAddress(), name);
}

QDBusMessage Call(const QString& connection, const QString& method, const QVariantList& args) {
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    msg.setArguments(args);
    QDBusConnection bus = Bus(connection);
    if (!bus.isConnected()) return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"), {});
    return bus.call(msg, QDBus::Block);
}

bool Succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString OwnSessionPath(const QString& connection) {
    QDBusMessage reply = Call(connection, QStringLiteral("GetSession"), {QStringLiteral("auto")});
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    // The session named by XDG_SESSION_ID is asked for only when "auto" failed and the variable is
    // set.
    if (!Succeeded(reply) && !id.isEmpty())
        reply = Call(connection, QStringLiteral("GetSession"), {QString::fromUtf8(id)});
    if (!Succeeded(reply) || reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).value<QDBusObjectPath>().path();
}

std::optional<std::vector<ListedInhibitor>> ListInhibitors(const QString& connection) {
    const QDBusMessage reply = Call(connection, QStringLiteral("ListInhibitors"));
    if (!Succeeded(reply) || reply.arguments().isEmpty()) return std::nullopt;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    // A reply of any other shape counts as unreadable instead of being read field by field; uid
    // and pid are read only to step past them.
    if (list.currentSignature() != QLatin1String("a(ssssuu)")) return std::nullopt;
    std::vector<ListedInhibitor> all;
    list.beginArray();
    while (!list.atEnd()) {
        ListedInhibitor i;
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> i.what >> i.who >> i.why >> i.mode >> uid >> pid;
        list.endStructure();
        all.push_back(i);
    }
    list.endArray();
    return all;
}

}  // namespace volten::logind
