#pragma once
// Whether a session bus is there to ask: named by DBUS_SESSION_BUS_ADDRESS, or
// at its standard place. Asking without one would have the bus library start
// a bus of its own for the process.
#include <cstdlib>
#include <filesystem>

namespace volten {

inline bool SessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code e;
    return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", e);
}

}  // namespace volten
