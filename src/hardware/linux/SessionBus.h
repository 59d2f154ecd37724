#pragma once
// A private connection to the user's session bus, for the backends that talk
// to the desktop (GNOME Shell's services).
#include <QDBusConnection>
#include <QString>

namespace volten::session {

// A name for a backend's own connection, unique in the process.
QString NewConnectionName(const char* prefix);
// The named connection, connected again when the bus went away: the bus of
// DBUS_SESSION_BUS_ADDRESS as it is now (libdbus reads it only once per
// process), else the user's bus in XDG_RUNTIME_DIR; never one started for the
// question (libdbus's autolaunch).
QDBusConnection Bus(const QString& name);
// Whether a service has an owner on the session bus.
bool Has(const QString& service);

}  // namespace volten::session
