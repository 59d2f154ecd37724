/*
 * Keeps every wl_output global bound through a watch on the client. The added callback binds the
 * named global and records it under its name. The removed callback finds the output by that name,
 * tells the owner, then destroys the proxy. For outputs already listed, the owner's callbacks run
 * inside the constructor; later ones run as the client dispatches.
 */
#include "hardware/linux/WaylandOutputs.h"

#include <wayland-client.h>

#include <algorithm>

namespace volten {

WaylandOutputs::WaylandOutputs(WaylandClient& client, std::function<void(wl_output*)> added,
                               std::function<void(wl_output*)> removed)
    : client_(client), added_(std::move(added)), removed_(std::move(removed)) {
    if (!client_.Connected()) return;
    watch_ = client_.WatchGlobals(
        wl_output_interface.name,
        [this](std::uint32_t name) {
            // Null when the global has gone or has another interface; such a name is not recorded.
            auto* output = static_cast<wl_output*>(client_.BindName(name, &wl_output_interface, 1));
            if (!output) return;
            outputs_.emplace_back(name, output);
            if (added_) added_(output);
        },
        [this](std::uint32_t name) {
            const auto gone =
                std::find_if(outputs_.begin(), outputs_.end(), [name](const auto& o) { return o.first == name; });
            // A name that was never bound is ignored.
            if (gone == outputs_.end()) return;
            wl_output* output = gone->second;
            outputs_.erase(gone);
            // The owner is told first, so it can drop what it holds on the output before the proxy
            // is destroyed.
            if (removed_) removed_(output);
            wl_output_destroy(output);
        });
}

WaylandOutputs::~WaylandOutputs() {
    // The watch goes first, so no callback touches outputs_ during teardown. The remaining outputs
    // are destroyed without calling removed_.
    client_.Unwatch(watch_);
    for (const auto& o : outputs_) wl_output_destroy(o.second);
}

std::vector<wl_output*> WaylandOutputs::List() const {
    std::vector<wl_output*> list;
    for (const auto& o : outputs_) list.push_back(o.second);
    return list;
}

}  // namespace volten
