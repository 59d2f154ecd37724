#pragma once
// A sway compositor on wlroots' headless backend, with one virtual output and
// no input devices, in a runtime folder of its own; stopped at the end of
// scope. Run as user nobody when the tests run as root (sway refuses root).
// Input comes from wtype through the compositor's virtual keyboard.
#include <map>
#include <memory>
#include <string>

#include "support/Child.h"
#include "support/TempDir.h"

namespace volten::test {

class HeadlessSway {
public:
    // Starts sway and waits (generously) for its socket; Ready() says whether
    // it came. extraConfig is added to its configuration file.
    explicit HeadlessSway(const std::string& extraConfig = {});
    ~HeadlessSway();

    bool Ready() const { return !display_.empty(); }
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY for a client of this compositor
    // (DISPLAY removed).
    std::map<std::string, std::string> ClientEnv() const;
    // Points this process's own Wayland clients at the compositor.
    void UseInThisProcess() const;
    // Types text through a virtual keyboard (wtype); true when wtype succeeded.
    bool Type(const std::string& text) const;
    // Runs a sway command over its IPC socket; true when swaymsg succeeded.
    bool Command(const std::string& command, std::string* out = nullptr) const;
    // What sway wrote (its debug log).
    std::string Log() const;

private:
    TempDir dir_;
    std::string runtime_;
    std::string display_;
    std::unique_ptr<Child> sway_;
};

}  // namespace volten::test
