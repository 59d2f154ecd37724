#pragma once
// The user's session bus, for the backends that talk to the desktop: whether
// one is there to ask, and a private connection to it. Asking without one
// would have the bus library start a bus of its own for the process.
#include <QDBusConnection>
#include <QString>
#include <cstdlib>
#include <filesystem>

namespace volten {

// Named by DBUS_SESSION_BUS_ADDRESS, or at its standard place.
inline bool SessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code e;
    return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", e);
}

namespace session {

// A name for a backend's own connection, unique in the process.
QString NewConnectionName(const char* prefix);
// The named connection, connected again when the bus went away: the bus of
// DBUS_SESSION_BUS_ADDRESS as it is now (libdbus reads it only once per
// process), else the user's bus in XDG_RUNTIME_DIR; never one started for the
// question (libdbus's autolaunch).
QDBusConnection Bus(const QString& name);
// Whether a service has an owner on the session bus.
bool Has(const QString& service);

}  // namespace session
}  // namespace volten
