/*
 * Turns the monitors off through GNOME Shell's DisplayConfig PowerSaveMode property. It relies on
 * a MutterIdle user-active watch to set them back on at the next input.
 */
#include "hardware/linux/MutterDisplay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "hardware/linux/SessionBus.h"

namespace volten {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString kPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");

// The PowerSaveMode values, as DPMS names them.
constexpr int kOn = 0;
constexpr int kOff = 3;

}  // namespace

bool MutterDisplay::Available() {
    return session::Has(kService) && MutterIdle::Available();
}

MutterDisplay::MutterDisplay() : connectionName_(session::NewConnectionName("volten-mutter-display")) {}

MutterDisplay::~MutterDisplay() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool MutterDisplay::SetPowerSaveMode(int mode) {
    QDBusMessage msg = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Properties.Set takes its value as a D-Bus variant, hence the QDBusVariant wrapping.
    msg.setArguments({kService, QStringLiteral("PowerSaveMode"), QVariant::fromValue(QDBusVariant(mode))});
    QDBusConnection bus = session::Bus(connectionName_);
    return bus.isConnected() && bus.call(msg, QDBus::Block).type() == QDBusMessage::ReplyMessage;
}

void MutterDisplay::TurnMonitorOff() {
    // The watch first: without it the monitors would stay off.
    if (!idle_.WatchActivity([this] { SetPowerSaveMode(kOn); })) return;
    // When the off request fails, the pending watch is dropped, so no later input sets back a mode
    // that never changed.
    if (!SetPowerSaveMode(kOff)) idle_.WatchActivity(nullptr);
}

}  // namespace volten
