/*
 * Opens named private connections to the session bus, choosing the address from the environment at
 * each call. Bus reuses a live named connection or replaces a dead one; Has probes with a
 * throwaway connection under a fresh name.
 */
#include "hardware/linux/SessionBus.h"

#include <QAtomicInt>
#include <QDBusConnectionInterface>
#include <QFileInfo>

namespace volten::session {

namespace {

// Counts the names handed out, so that each has its own number: the first call gives "prefix-0",
// the next "prefix-1".
QAtomicInt g_connections;

QDBusConnection Connect(const QString& name) {
    QString address = QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    if (address.isEmpty()) {
        const QString runtime = QString::fromUtf8(qgetenv("XDG_RUNTIME_DIR"));
        if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
            address = QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    }
    if (address.isEmpty()) address = QStringLiteral("unix:path=/nonexistent");  // fails: no bus
    return QDBusConnection::connectToBus(address, name);
}

}  // namespace

QString NewConnectionName(const char* prefix) {
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(g_connections.fetchAndAddRelaxed(1));
}

QDBusConnection Bus(const QString& name) {
    QDBusConnection bus(name);
    if (bus.isConnected()) return bus;
    // The dead connection is dropped first, because connectToBus hands back an existing connection
    // of the same name.
    QDBusConnection::disconnectFromBus(name);
    return Connect(name);
}

bool Has(const QString& service) {
    const QString name = NewConnectionName("volten-session-probe");
    bool there = false;
    {
        // A fresh name and an inner scope: the probe's handle is gone before its name is let go,
        // and no backend's connection is reused.
        QDBusConnection bus = Connect(name);
        there = bus.isConnected() && bus.interface()->isServiceRegistered(service).value();
    }
    QDBusConnection::disconnectFromBus(name);
    return there;
}

}  // namespace volten::session
