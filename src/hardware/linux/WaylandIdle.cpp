#include "hardware/linux/WaylandIdle.h"

#include <wayland-client.h>

#include <QObject>
#include <QTimer>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace volten {

namespace {

const ext_idle_notification_v1_listener kExtListener = {
    [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdle*>(data)->Idled(); },
    [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdle*>(data)->Resumed(); },
};

const org_kde_kwin_idle_timeout_listener kKdeListener = {
    [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdle*>(data)->Idled(); },
    [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdle*>(data)->Resumed(); },
};

}  // namespace

bool WaylandIdle::Available() {
    WaylandClient c;
    return c.Offers("wl_seat") && (c.Offers("ext_idle_notifier_v1") || c.Offers("org_kde_kwin_idle"));
}

WaylandIdle::WaylandIdle(std::uint32_t notifyAfterMs)
    : notifyAfterMs_(notifyAfterMs), context_(std::make_unique<QObject>()) {
    if (!client_.Connected()) return;
    seat_ = static_cast<wl_seat*>(client_.Bind(&wl_seat_interface, 1));
    if (!seat_) return;
    if (auto* m = static_cast<ext_idle_notifier_v1*>(client_.Bind(&ext_idle_notifier_v1_interface, 1))) {
        manager_ = m;
        auto* n = ext_idle_notifier_v1_get_idle_notification(m, notifyAfterMs_, seat_);
        ext_idle_notification_v1_add_listener(n, &kExtListener, this);
        notification_ = n;
        ext_ = true;
        protocol_ = "ext_idle_notifier_v1";
    } else if (auto* k = static_cast<org_kde_kwin_idle*>(client_.Bind(&org_kde_kwin_idle_interface, 1))) {
        manager_ = k;
        auto* t = org_kde_kwin_idle_get_idle_timeout(k, seat_, notifyAfterMs_);
        org_kde_kwin_idle_timeout_add_listener(t, &kKdeListener, this);
        notification_ = t;
        protocol_ = "org_kde_kwin_idle";
    } else {
        return;
    }
    client_.Roundtrip();
    // A compositor that went away sees no more input: never idle from then
    // on, as without a source.
    client_.Watch([this] {
        idle_ = false;
        protocol_ = "";
    });
}

WaylandIdle::~WaylandIdle() {
    if (ext_) {
        ext_idle_notification_v1_destroy(static_cast<ext_idle_notification_v1*>(notification_));
        ext_idle_notifier_v1_destroy(static_cast<ext_idle_notifier_v1*>(manager_));
    } else if (manager_) {
        org_kde_kwin_idle_timeout_release(static_cast<org_kde_kwin_idle_timeout*>(notification_));
        org_kde_kwin_idle_destroy(static_cast<org_kde_kwin_idle*>(manager_));
    }
    if (seat_) wl_seat_destroy(seat_);
    client_.Flush();
}

std::uint32_t WaylandIdle::IdleMilliseconds() {
    if (!idle_) return 0;
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - idledAt_);
    return notifyAfterMs_ + static_cast<std::uint32_t>(since.count());
}

void WaylandIdle::WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) {
    if (belowMs == 0 || !onReturn || !CanWatchReturn()) {
        onReturn_ = nullptr;
        return;
    }
    onReturn_ = std::move(onReturn);
    if (IdleMilliseconds() < belowMs) QTimer::singleShot(0, context_.get(), [this] { Report(); });
}

void WaylandIdle::Idled() {
    idle_ = true;
    idledAt_ = std::chrono::steady_clock::now();
}

void WaylandIdle::Resumed() {
    idle_ = false;
    // Every threshold is above the delay, so any return falls below it.
    Report();
}

void WaylandIdle::Report() {
    // Once: the watcher arms the next watch when it needs one.
    std::function<void()> fn = std::move(onReturn_);
    onReturn_ = nullptr;
    if (fn) fn();
}

}  // namespace volten
