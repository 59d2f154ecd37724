#pragma once
// What other programs asked the session not to do: the block inhibitors of
// the login manager (a film player blocks idle, an update blocks sleep and
// shutdown). Delay inhibitors, which only postpone, are not listed.
#include <functional>
#include <string>
#include <vector>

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

}  // namespace volten
