#pragma once
// KWin on its virtual backend (one 1024x768 output, no input devices), in a
// runtime folder and on a session bus of its own; stopped at the end of
// scope. Run as user nobody when the tests run as root. Input comes from
// KWin's fake input, which it offers only to clients of its own user.
#include <map>
#include <memory>
#include <string>

#include "support/Child.h"
#include "support/TempDir.h"

namespace volten::test {

class HeadlessKWin {
public:
    // Whether kwin_wayland is installed (tests skip without it).
    static bool Installed();

    // Starts KWin and waits (generously) until a client sees its seat;
    // Ready() says whether it came.
    HeadlessKWin();
    ~HeadlessKWin();

    bool Ready() const { return ready_; }
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY for a client of this compositor
    // (DISPLAY removed).
    std::map<std::string, std::string> ClientEnv() const;
    // Points this process's own Wayland clients at the compositor.
    void UseInThisProcess() const;
    // Presses and releases a key through fake input; true once KWin handled it.
    bool Key() const;
    // What KWin wrote.
    std::string Log() const;

private:
    TempDir dir_;
    std::string runtime_;
    bool ready_ = false;
    std::unique_ptr<Child> kwin_;
};

}  // namespace volten::test
