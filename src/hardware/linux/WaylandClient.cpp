/*
 * Keeps its own connection and registry to the compositor and records each announced global in
 * globals_, together with its name, interface and version. Each addition or removal is then passed
 * to the watches registered for that interface. The constructor does one roundtrip so that the
 * current globals are listed before any Bind call, and a failed roundtrip leaves the client
 * disconnected. The Bind calls look the interface up in that list and bind at the lower of the
 * offered version and maxVersion. Once Watch is called, a QSocketNotifier on the display's
 * descriptor reads events from the Qt event loop, and watches and protocol listeners fire from
 * there.
 */
#include "hardware/linux/WaylandClient.h"

#include <wayland-client.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstring>

namespace volten {

void WaylandClient::OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                             std::uint32_t version) {
    // data is the client registered with the listener in the constructor.
    auto* self = static_cast<WaylandClient*>(data);
    self->globals_.push_back({name, interface, version});
    // By index: a watch may add watches.
    for (size_t i = 0; i < self->watches_.size(); ++i)
        if (self->watches_[i].interface == interface && self->watches_[i].added) {
            // The callback is copied before it runs: a watch it adds can reallocate watches_ and
            // destroy the std::function being executed.
            auto added = self->watches_[i].added;
            added(name);
        }
}

void WaylandClient::OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<WaylandClient*>(data);
    auto& globals = self->globals_;
    const auto gone = std::find_if(globals.begin(), globals.end(), [name](const Global& g) { return g.name == name; });
    // A name that was never recorded calls no watch.
    if (gone == globals.end()) return;
    // The interface is copied because erasing the Global destroys the string it was read from.
    const std::string interface = gone->interface;
    globals.erase(gone);
    for (size_t i = 0; i < self->watches_.size(); ++i)
        if (self->watches_[i].interface == interface && self->watches_[i].removed) {
            auto removed = self->watches_[i].removed;
            removed(name);
        }
}

WaylandClient::WaylandClient() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return;
    // Static, because the registry keeps a pointer to the listener for as long as it lives.
    static const wl_registry_listener listener = {&WaylandClient::OnGlobal, &WaylandClient::OnGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    // The roundtrip makes the compositor announce every current global, and OnGlobal records each
    // one before the constructor returns. On failure both handles are dropped, so Connected()
    // answers false.
    if (wl_display_roundtrip(display_) < 0) {
        wl_registry_destroy(registry_);
        registry_ = nullptr;
        wl_display_disconnect(display_);
        display_ = nullptr;
    }
}

WaylandClient::~WaylandClient() {
    // The notifier watches the display's socket, so it goes before the disconnect closes that
    // socket.
    notifier_.reset();
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

bool WaylandClient::Offers(const char* interface) const {
    return std::any_of(globals_.begin(), globals_.end(), [&](const Global& g) { return g.interface == interface; });
}

// Without a connection globals_ is empty, so this answers null. For example, a global offered at
// version 4 and asked for at 1 is bound at 1.
void* WaylandClient::Bind(const wl_interface* interface, std::uint32_t maxVersion) {
    for (const Global& g : globals_)
        if (g.interface == interface->name)
            return wl_registry_bind(registry_, g.name, interface, std::min(g.version, maxVersion));
    return nullptr;
}

std::vector<void*> WaylandClient::BindAll(const wl_interface* interface, std::uint32_t maxVersion) {
    std::vector<void*> bound;
    for (const Global& g : globals_)
        if (g.interface == interface->name)
            bound.push_back(wl_registry_bind(registry_, g.name, interface, std::min(g.version, maxVersion)));
    return bound;
}

int WaylandClient::WatchGlobals(const char* interface, std::function<void(std::uint32_t name)> added,
                                std::function<void(std::uint32_t name)> removed) {
    // Numbering starts at 1, so 0 never names a watch and Unwatch(0) removes nothing.
    const int id = ++lastWatch_;
    watches_.push_back({id, interface, added, std::move(removed)});
    // Names are gathered before any callback runs, so a callback that dispatches and changes
    // globals_ cannot disturb the loop.
    std::vector<std::uint32_t> present;
    for (const Global& g : globals_)
        if (g.interface == interface) present.push_back(g.name);
    if (added)
        for (std::uint32_t name : present) added(name);
    return id;
}

void WaylandClient::Unwatch(int watch) {
    watches_.erase(
        std::remove_if(watches_.begin(), watches_.end(), [watch](const GlobalWatch& w) { return w.id == watch; }),
        watches_.end());
}

// Null when OnGlobalRemove has already erased that name, or when the name belongs to another
// interface.
void* WaylandClient::BindName(std::uint32_t name, const wl_interface* interface, std::uint32_t maxVersion) {
    for (const Global& g : globals_)
        if (g.name == name && g.interface == interface->name)
            return wl_registry_bind(registry_, g.name, interface, std::min(g.version, maxVersion));
    return nullptr;
}

bool WaylandClient::Roundtrip() {
    return display_ && wl_display_roundtrip(display_) >= 0;
}

void WaylandClient::Flush() {
    if (display_) wl_display_flush(display_);
}

void WaylandClient::Watch(std::function<void()> onLost) {
    // A second call is ignored and keeps the first onLost.
    if (!display_ || notifier_) return;
    onLost_ = std::move(onLost);
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    // The notifier is the context, so the connection ends when the notifier is destroyed.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Dispatch(); });
    // Events read by the roundtrips before the watch began wait in the queue.
    wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
}

void WaylandClient::Dispatch() {
    if (wl_display_dispatch(display_) < 0) {
        // The compositor went away: no more events will come.
        notifier_->setEnabled(false);
        // Moved out, so onLost runs at most once even if Dispatch fails again.
        if (auto lost = std::move(onLost_)) lost();
        return;
    }
    wl_display_flush(display_);
}

bool WaylandClient::SessionOffers(const char* interface) {
    // A temporary client is connected, asked and disconnected.
    return WaylandClient().Offers(interface);
}

}  // namespace volten
