/*
 * Reads the idle time from GNOME Shell's idle monitor and places user-active watches on it, over a
 * named private session-bus connection. At most one watch is held at a time, with its id in watch_
 * and its callback in onReturn_, and WatchActivity replaces both. WatchFired, or WatchReturn's
 * queued check, runs Report, which removes the watch and calls the callback once.
 */
#include "hardware/linux/MutterIdle.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

#include "hardware/linux/SessionBus.h"

namespace volten {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

QDBusMessage Call(const QString& connection, const QString& method, const QVariantList& args = {}) {
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    msg.setArguments(args);
    QDBusConnection bus = session::Bus(connection);
    if (!bus.isConnected()) return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"), {});
    return bus.call(msg, QDBus::Block);
}

}  // namespace

bool MutterIdle::Available() {
    return session::Has(kService);
}

MutterIdle::MutterIdle() : connectionName_(session::NewConnectionName("volten-mutter-idle")) {
    session::Bus(connectionName_)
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
    // The value is clamped to 32 bits instead of cut: 5,000,000,000 ms reports 4294967295.
    return ms > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms);
}

void MutterIdle::WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) {
    // A zero threshold or an empty callback only ends any watch.
    if (belowMs == 0 || !onReturn) {
        WatchActivity(nullptr);
        return;
    }
    // The watch first, then the question: a return between the two is seen
    // either way.
    const bool watching = WatchActivity(std::move(onReturn));
    // When the watch failed or the user is already back, the callback runs on the next loop turn,
    // not inside this call.
    if (!watching || IdleMilliseconds() < belowMs) QTimer::singleShot(0, this, [this] { Report(); });
}

bool MutterIdle::WatchActivity(std::function<void()> onActivity) {
    RemoveWatch();
    onReturn_ = std::move(onActivity);
    if (!onReturn_) return false;
    const QDBusMessage reply = Call(connectionName_, QStringLiteral("AddUserActiveWatch"));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        watch_ = reply.arguments().at(0).toUInt();
    // watch_ stays 0 when the monitor refused, yet onReturn_ keeps the callback.
    return watch_ != 0;
}

void MutterIdle::WatchFired(uint id) {
    // Ids of other watches are ignored.
    if (id == 0 || id != watch_) return;
    watch_ = 0;  // a user-active watch fires once and is gone
    Report();
}

void MutterIdle::Report() {
    RemoveWatch();
    // The callback is taken out and the member cleared before it runs, so it may place a new
    // watch.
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
