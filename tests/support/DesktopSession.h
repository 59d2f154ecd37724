#pragma once
// A small desktop for integration tests, started by the test and stopped with
// it: an X server (Xvfb), a private session bus, and the tray host of
// tray_host.py (a StatusNotifierWatcher and a notification server).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/Child.h"

namespace volten::test {

// A test's own virtual X server (Xvfb on a display number it picks itself).
class Xvfb {
public:
    explicit Xvfb(const std::string& screen = "640x480x24");
    const std::string& DisplayName() const { return display_; }  // ":N"

private:
    std::string display_;
    std::unique_ptr<Child> server_;
};

// A test's own Xorg with the dummy video driver: unlike Xvfb it has real RandR
// CRTCs (16, the first one showing 800x600) with an identity gamma ramp. Run as
// user nobody when the test runs as root, so it leaves the consoles alone.
class DummyXorg {
public:
    DummyXorg();
    ~DummyXorg();
    const std::string& DisplayName() const { return display_; }  // ":N"

private:
    std::string dir_, display_;
    std::unique_ptr<Child> server_;
};

class DesktopSession {
public:
    // withTrayHost: also the StatusNotifierWatcher and notification server.
    explicit DesktopSession(bool withTrayHost = true);
    ~DesktopSession();

    // The environment a program on this desktop needs (DISPLAY, the bus, a private runtime folder).
    const std::map<std::string, std::string>& Env() const { return env_; }
    // Puts that environment into this process (before QApplication is made).
    void Export() const;

    // Lines the tray host printed so far ("item ...", "notify ...").
    std::vector<std::string> HostLines();
    // Waits for a host line starting with prefix; answers it, or "" after the deadline.
    std::string WaitForHostLine(const std::string& prefix, int deadlineMs = 20000,
                                const std::function<void()>& whileWaiting = {});
    void HostCommand(const std::string& line);

private:
    std::string runtimeDir_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<Xvfb> xvfb_;
    std::unique_ptr<Child> bus_, host_;
};

}  // namespace volten::test
