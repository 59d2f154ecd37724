#pragma once
// GNOME's Mutter headless, with one virtual 1024x768 monitor and no X11, in a
// runtime folder and on a session bus of its own (it owns IdleMonitor,
// DisplayConfig and RemoteDesktop there); stopped at the end of scope. Run as
// user nobody when the tests run as root; the bus lets the test's user in.
// Input comes through Mutter's remote desktop session.
#include <map>
#include <memory>
#include <string>

#include "support/Child.h"
#include "support/TempDir.h"

namespace volten::test {

class HeadlessMutter {
public:
    // Whether mutter is installed (tests skip without it).
    static bool Installed();

    // Starts the bus and Mutter and waits (generously) until Mutter owns its
    // names; Ready() says whether it came.
    HeadlessMutter();
    ~HeadlessMutter();

    bool Ready() const { return ready_; }
    const std::string& BusAddress() const { return busAddress_; }
    // XDG_RUNTIME_DIR, WAYLAND_DISPLAY and DBUS_SESSION_BUS_ADDRESS for a
    // client of this compositor (DISPLAY removed).
    std::map<std::string, std::string> ClientEnv() const;
    // Points this process's own Wayland and session bus clients at it.
    void UseInThisProcess() const;
    // Presses and releases a key in a remote desktop session; true once
    // Mutter took it.
    bool Key() const;
    // What Mutter wrote.
    std::string Log() const;

private:
    TempDir dir_;
    std::string runtime_;
    std::string busAddress_;
    bool ready_ = false;
    std::unique_ptr<Child> bus_;
    std::unique_ptr<Child> mutter_;
};

}  // namespace volten::test
