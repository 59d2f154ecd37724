#pragma once
// A small desktop for integration tests, started by the test and stopped with
// it: an X server (Xvfb), a private session bus, the tray host of tray_host.py
// (a StatusNotifierWatcher and a notification server) and, when asked for, the
// accessibility bus that screen readers read programs through (AT-SPI).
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
    // withAccessibility: also the AT-SPI bus, and Qt programs started with Env()
    // put their windows on it (read them with ReadAccessibleTree).
    explicit DesktopSession(bool withTrayHost = true, bool withAccessibility = false);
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
    // Starts an XEmbed tray (trayer, a panel at the bottom right of the screen):
    // programs started after it find no StatusNotifierWatcher (start the
    // session without the tray host) and embed their icons in it.
    void StartXEmbedTray();

    // Sends a command and answers the lines the host prints for it, up to and
    // including the first one starting with one of lastPrefixes; {} after the deadline.
    std::vector<std::string> HostReply(const std::string& command, const std::vector<std::string>& lastPrefixes,
                                       int deadlineMs = 20000, const std::function<void()>& whileWaiting = {});

    // The accessibility tree of the program with that process id, as a screen
    // reader reads it: one line per object, "<indent><role>\t<name>"; "" while
    // the program is not on the accessibility bus.
    // With descriptions, each line ends with "\t<description>".
    std::string ReadAccessibleTree(int pid, bool descriptions = false) const;

private:
    std::string runtimeDir_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<Xvfb> xvfb_;
    std::unique_ptr<Child> bus_, host_, accessibilityBus_, xembedTray_;
};

}  // namespace volten::test
