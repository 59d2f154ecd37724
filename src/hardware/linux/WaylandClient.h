#pragma once
// A connection of its own to the session's Wayland compositor (WAYLAND_DISPLAY
// in XDG_RUNTIME_DIR), apart from the toolkit's, with the compositor's globals
// listed once and its events dispatched from the Qt event loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_interface;

namespace volten {

class WaylandClient {
public:
    // Connects and lists the globals; Connected() says whether it worked.
    WaylandClient();
    ~WaylandClient();
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // Whether the compositor offers a global of that interface name.
    bool Offers(const char* interface) const;
    // Binds the first global of the interface at no more than maxVersion;
    // null when there is none.
    void* Bind(const wl_interface* interface, std::uint32_t maxVersion);
    // Binds every global of the interface (outputs, seats).
    std::vector<void*> BindAll(const wl_interface* interface, std::uint32_t maxVersion);

    // Calls added with each global of the interface there now and each one
    // the compositor adds later (an output plugged in), and removed with its
    // name when one goes; later calls come as the client dispatches. Answers
    // the watch's number for Unwatch.
    int WatchGlobals(const char* interface, std::function<void(std::uint32_t name)> added,
                     std::function<void(std::uint32_t name)> removed);
    void Unwatch(int watch);
    // Binds the global of that name at no more than maxVersion; null when it
    // is gone or of another interface.
    void* BindName(std::uint32_t name, const wl_interface* interface, std::uint32_t maxVersion);

    // Sends what is queued and waits for the compositor to have handled it.
    bool Roundtrip();
    // Sends what is queued without waiting.
    void Flush();
    // Dispatches events from the Qt event loop as they arrive (needs one
    // running); onLost is called once when the compositor goes away.
    void Watch(std::function<void()> onLost = {});

    wl_display* Display() const { return display_; }

    // Whether the session's compositor offers the interface (a connection
    // made and closed for the question).
    static bool SessionOffers(const char* interface);

private:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    static void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry*, std::uint32_t name);
    void Dispatch();

    struct GlobalWatch {
        int id;
        std::string interface;
        std::function<void(std::uint32_t)> added, removed;
    };

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
    std::vector<GlobalWatch> watches_;
    int lastWatch_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onLost_;
};

}  // namespace volten
