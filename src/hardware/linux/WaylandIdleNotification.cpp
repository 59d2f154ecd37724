/*
 * Binds the first seat and asks the compositor for one idle notification on it, using
 * ext-idle-notify-v1 when it is bound and org_kde_kwin_idle otherwise. The static listener tables
 * pass both protocols' idle and resumed events to the idled and resumed callbacks. Those events
 * arrive only as the client dispatches. The destructor destroys the objects it created and
 * flushes, so it needs the client to still be alive.
 */
#include "hardware/linux/WaylandIdleNotification.h"

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace volten {

namespace {

// Static, because the proxy keeps a pointer to the listener. data is the WaylandIdleNotification
// given to add_listener.
const ext_idle_notification_v1_listener kExtListener = {
    [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleNotification*>(data)->Idled(); },
    [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleNotification*>(data)->Resumed(); },
};

const org_kde_kwin_idle_timeout_listener kKdeListener = {
    [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleNotification*>(data)->Idled(); },
    [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleNotification*>(data)->Resumed(); },
};

}  // namespace

bool WaylandIdleNotification::Offered(const WaylandClient& client) {
    // Reads only the client's list of globals and binds nothing.
    return client.Offers("wl_seat") && (client.Offers("ext_idle_notifier_v1") || client.Offers("org_kde_kwin_idle"));
}

WaylandIdleNotification::WaylandIdleNotification(WaylandClient& client, std::uint32_t afterMs,
                                                 std::function<void()> idled, std::function<void()> resumed)
    : client_(client), idled_(std::move(idled)), resumed_(std::move(resumed)) {
    if (!client_.Connected()) return;
    seat_ = static_cast<wl_seat*>(client_.Bind(&wl_seat_interface, 1));
    // Without a seat neither protocol can be asked, so Protocol() stays empty.
    if (!seat_) return;
    if (auto* m = static_cast<ext_idle_notifier_v1*>(client_.Bind(&ext_idle_notifier_v1_interface, 1))) {
        manager_ = m;
        // The ext request takes the delay before the seat; the KDE request below takes the seat
        // first.
        auto* n = ext_idle_notifier_v1_get_idle_notification(m, afterMs, seat_);
        ext_idle_notification_v1_add_listener(n, &kExtListener, this);
        notification_ = n;
        ext_ = true;
        protocol_ = "ext_idle_notifier_v1";
    } else if (auto* k = static_cast<org_kde_kwin_idle*>(client_.Bind(&org_kde_kwin_idle_interface, 1))) {
        manager_ = k;
        auto* t = org_kde_kwin_idle_get_idle_timeout(k, seat_, afterMs);
        org_kde_kwin_idle_timeout_add_listener(t, &kKdeListener, this);
        notification_ = t;
        protocol_ = "org_kde_kwin_idle";
    }
    // Sends the bind and create requests now; the events come later through dispatch.
    client_.Flush();
}

WaylandIdleNotification::~WaylandIdleNotification() {
    // ext_ selects the ext destroy calls; a manager without ext_ belongs to the KDE protocol.
    if (ext_) {
        ext_idle_notification_v1_destroy(static_cast<ext_idle_notification_v1*>(notification_));
        ext_idle_notifier_v1_destroy(static_cast<ext_idle_notifier_v1*>(manager_));
    } else if (manager_) {
        org_kde_kwin_idle_timeout_release(static_cast<org_kde_kwin_idle_timeout*>(notification_));
        org_kde_kwin_idle_destroy(static_cast<org_kde_kwin_idle*>(manager_));
    }
    if (seat_) wl_seat_destroy(seat_);
    // The flush sends the destroy requests, which is why the client must outlive this object.
    client_.Flush();
}

}  // namespace volten
