#pragma once
// One idle notification on the compositor's first seat: ext-idle-notify-v1
// where it is offered, else KDE's org_kde_kwin_idle. The compositor reports
// when the seat has had no input for the delay, and the first input after.
#include <cstdint>
#include <functional>

#include "hardware/linux/WaylandClient.h"

struct wl_seat;

namespace volten {

class WaylandIdleNotification {
public:
    // Arms the notification; Protocol() is "" when the compositor offers
    // neither protocol or no seat. The calls come as the client dispatches.
    WaylandIdleNotification(WaylandClient& client, std::uint32_t afterMs, std::function<void()> idled,
                            std::function<void()> resumed);
    ~WaylandIdleNotification();
    WaylandIdleNotification(const WaylandIdleNotification&) = delete;
    WaylandIdleNotification& operator=(const WaylandIdleNotification&) = delete;

    // Whether the client's compositor offers a seat and either protocol.
    static bool Offered(const WaylandClient& client);
    // "ext_idle_notifier_v1", "org_kde_kwin_idle" or "".
    const char* Protocol() const { return protocol_; }

    // Called by the protocol listeners.
    void Idled() {
        if (idled_) idled_();
    }
    void Resumed() {
        if (resumed_) resumed_();
    }

private:
    WaylandClient& client_;
    std::function<void()> idled_, resumed_;
    const char* protocol_ = "";
    void* manager_ = nullptr;       // ext_idle_notifier_v1 or org_kde_kwin_idle
    void* notification_ = nullptr;  // ext_idle_notification_v1 or org_kde_kwin_idle_timeout
    bool ext_ = false;              // which of the two protocols they belong to
    wl_seat* seat_ = nullptr;
};

}  // namespace volten
