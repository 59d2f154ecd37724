#pragma once
// What other programs asked the session not to do: the block inhibitors of
// the login manager (a film player blocks idle, an update blocks sleep and
// shutdown). Delay inhibitors, which only postpone, are not listed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hardware/PowerActions.h"

namespace volten {

struct Inhibitor {
    std::string who;  // the program's name, as it gave it
    std::string why;  // its reason, as it gave it
    bool idle = false;
    bool sleep = false;
    bool shutdown = false;
    bool operator==(const Inhibitor&) const = default;
};

class Inhibitors {
public:
    virtual ~Inhibitors() = default;
    // The block inhibitors now; none when there are none or they cannot be read.
    virtual std::vector<Inhibitor> Blocking() = 0;
    // Calls changed from the event loop whenever the list may have changed; a
    // source that cannot tell never calls it.
    virtual void Watch(std::function<void()> changed) { (void)changed; }
};

// Whether an inhibitor forbids a power action: a sleep block standby and
// hibernation, a shutdown block a safe shutdown; nothing forbids a forced
// shutdown, which goes ahead whatever other programs asked.
inline bool BlocksAction(const Inhibitor& i, int powerAction) {
    if (powerAction == paStandby || powerAction == paHibernate) return i.sleep;
    return powerAction == paShutdown && i.shutdown;
}

// The first block inhibitor that forbids a power action.
inline std::optional<Inhibitor> BlockerOf(Inhibitors& inhibitors, int powerAction) {
    for (Inhibitor& i : inhibitors.Blocking())
        if (BlocksAction(i, powerAction)) return std::move(i);
    return std::nullopt;
}

// What an inhibitor blocks, in the window's words, with its reason when it
// gave one: "阻止待机和休眠（Playing video）".
inline std::string BlocksText(const Inhibitor& i) {
    const char* what = i.sleep && i.shutdown ? "阻止待机、休眠和关机" : i.sleep ? "阻止待机和休眠" : "阻止关机";
    return i.why.empty() ? std::string(what) : std::string(what) + "（" + i.why + "）";
}

}  // namespace volten
