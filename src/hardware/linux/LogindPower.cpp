#include "hardware/linux/LogindPower.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

namespace volten {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
// logind's name for the caller's own session, or else the user's graphical one.
const QString kOwnSession = QStringLiteral("auto");

QAtomicInt g_connectionCount;

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
// Read at each connect (libdbus reads it only once per process).
QString SystemBusAddress() {
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : QString::fromUtf8(address);
}

// A private connection that is opened again when the bus went away, so a
// restarted bus is picked up.
QDBusConnection Bus(const QString& name) {
    QDBusConnection bus(name);
    if (bus.isConnected()) return bus;
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(SystemBusAddress(), name);
}

QDBusMessage Call(const QString& connection, const QString& method, const QVariantList& args = {}) {
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    msg.setArguments(args);
    QDBusConnection bus = Bus(connection);
    if (!bus.isConnected()) return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"), {});
    return bus.call(msg, QDBus::Block);
}

bool Succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

LogindPower::LogindPower()
    : connectionName_(QStringLiteral("volten-logind-%1").arg(g_connectionCount.fetchAndAddRelaxed(1))) {}

LogindPower::~LogindPower() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

int LogindPower::ExecutePowerAction(int code) {
    const QVariantList noInteraction{false};
    QDBusMessage reply;
    switch (code) {
        case paLogOff:
            reply = Call(connectionName_, QStringLiteral("TerminateSession"), {kOwnSession});
            break;
        case paReboot:
            reply = Call(connectionName_, QStringLiteral("Reboot"), noInteraction);
            break;
        case paShutdown:
            if (ShutdownBlocked()) return 0;
            reply = Call(connectionName_, QStringLiteral("PowerOff"), noInteraction);
            break;
        case paForceShutdown:
            reply = Call(connectionName_, QStringLiteral("PowerOff"), noInteraction);
            break;
        case paStandby:
            reply = Call(connectionName_, QStringLiteral("Suspend"), noInteraction);
            break;
        case paHibernate:
            reply = Call(connectionName_, QStringLiteral("Hibernate"), noInteraction);
            break;
        default:
            return 0;
    }
    return Succeeded(reply) ? 1 : 0;
}

// logind itself lets a user's own "block" inhibitors pass and root pass them
// all, so the safe shutdown asks first. An inhibitor list that cannot be read
// counts as blocked: a safe shutdown must not go ahead on a guess.
bool LogindPower::ShutdownBlocked() {
    const QDBusMessage reply = Call(connectionName_, QStringLiteral("ListInhibitors"));
    if (!Succeeded(reply) || reply.arguments().isEmpty()) return true;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    bool blocked = false;
    while (!list.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        if (mode == QLatin1String("block") && what.split(QLatin1Char(':')).contains(QLatin1String("shutdown")))
            blocked = true;
    }
    list.endArray();
    return blocked;
}

bool LogindPower::Allowed(const char* method) {
    const QDBusMessage reply = Call(connectionName_, QString::fromLatin1(method));
    if (!Succeeded(reply) || reply.arguments().isEmpty()) return false;
    const QString answer = reply.arguments().at(0).toString();
    return answer == QLatin1String("yes") || answer == QLatin1String("challenge");
}

bool LogindPower::CanStandby() {
    return Allowed("CanSuspend");
}

bool LogindPower::CanHibernate() {
    return Allowed("CanHibernate");
}

void LogindPower::LockComputer() {
    Call(connectionName_, QStringLiteral("LockSession"), {kOwnSession});
}

}  // namespace volten
