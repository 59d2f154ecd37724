#include "hardware/linux/MutterIdle.h"

#include <QAtomicInt>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QTimer>

namespace volten {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

QAtomicInt g_connections;

// The session bus by DBUS_SESSION_BUS_ADDRESS as it is at each connect
// (libdbus reads it only once per process), else the user's bus in
// XDG_RUNTIME_DIR; never one started for the question (libdbus's autolaunch).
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

QDBusConnection Bus(const QString& name) {
    QDBusConnection bus(name);
    if (bus.isConnected()) return bus;
    QDBusConnection::disconnectFromBus(name);
    return Connect(name);
}

QDBusMessage Call(const QString& connection, const QString& method, const QVariantList& args = {}) {
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    msg.setArguments(args);
    QDBusConnection bus = Bus(connection);
    if (!bus.isConnected()) return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"), {});
    return bus.call(msg, QDBus::Block);
}

}  // namespace

bool MutterIdle::Available() {
    const QString name = QStringLiteral("volten-mutter-probe-%1").arg(g_connections.fetchAndAddRelaxed(1));
    bool there = false;
    {
        QDBusConnection bus = Connect(name);
        there = bus.isConnected() && bus.interface()->isServiceRegistered(kService).value();
    }
    QDBusConnection::disconnectFromBus(name);
    return there;
}

MutterIdle::MutterIdle()
    : connectionName_(QStringLiteral("volten-mutter-idle-%1").arg(g_connections.fetchAndAddRelaxed(1))) {
    Bus(connectionName_)
        .connect(kService, kPath, kInterface, QStringLiteral("WatchFired"), this, SLOT(WatchFired(uint)));
}

MutterIdle::~MutterIdle() {
    RemoveWatch();
    QDBusConnection::disconnectFromBus(connectionName_);
}

std::uint32_t MutterIdle::IdleMilliseconds() {
    const QDBusMessage reply = Call(connectionName_, QStringLiteral("GetIdletime"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
    const qulonglong ms = reply.arguments().at(0).toULongLong();
    return ms > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms);
}

void MutterIdle::WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) {
    RemoveWatch();
    onReturn_ = nullptr;
    if (belowMs == 0 || !onReturn) return;
    onReturn_ = std::move(onReturn);
    // The watch first, then the question: a return between the two is seen
    // either way.
    const QDBusMessage reply = Call(connectionName_, QStringLiteral("AddUserActiveWatch"));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        watch_ = reply.arguments().at(0).toUInt();
    if (watch_ == 0 || IdleMilliseconds() < belowMs) QTimer::singleShot(0, this, [this] { Report(); });
}

void MutterIdle::WatchFired(uint id) {
    if (id == 0 || id != watch_) return;
    watch_ = 0;  // a user-active watch fires once and is gone
    Report();
}

void MutterIdle::Report() {
    RemoveWatch();
    std::function<void()> fn = std::move(onReturn_);
    onReturn_ = nullptr;
    if (fn) fn();
}

void MutterIdle::RemoveWatch() {
    if (watch_ == 0) return;
    Call(connectionName_, QStringLiteral("RemoveWatch"), {watch_});
    watch_ = 0;
}

}  // namespace volten
