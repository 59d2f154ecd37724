#pragma once
// The compositor's outputs as they come and go: each bound when it appears
// (at the start or plugged in later) and told to its owner, and told again
// just before it is destroyed when the compositor takes it away.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "hardware/linux/WaylandClient.h"

struct wl_output;

namespace volten {

class WaylandOutputs {
public:
    // Binds the outputs there now (added is called for each) and watches for
    // more; lives no longer than the client.
    WaylandOutputs(WaylandClient& client, std::function<void(wl_output*)> added = {},
                   std::function<void(wl_output*)> removed = {});
    ~WaylandOutputs();
    WaylandOutputs(const WaylandOutputs&) = delete;
    WaylandOutputs& operator=(const WaylandOutputs&) = delete;

    std::vector<wl_output*> List() const;
    bool Empty() const { return outputs_.empty(); }

private:
    WaylandClient& client_;
    std::function<void(wl_output*)> added_, removed_;
    std::vector<std::pair<std::uint32_t, wl_output*>> outputs_;  // by global name
    int watch_ = 0;
};

}  // namespace volten
