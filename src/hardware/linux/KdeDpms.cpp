#include "hardware/linux/KdeDpms.h"

#include <wayland-client.h>

#include <QObject>
#include <QTimer>
#include <algorithm>

#include "dpms-client-protocol.h"

namespace volten {

namespace {

// The watch's delay: the compositor tells a return only after it told idle,
// so the delay is short; input within it is seen at the next one.
constexpr std::uint32_t kWakeWatchMs = 200;

const org_kde_kwin_dpms_listener kListener = {
    [](void* data, org_kde_kwin_dpms* d, uint32_t supported) { static_cast<KdeDpms*>(data)->Supported(d, supported); },
    [](void*, org_kde_kwin_dpms*, uint32_t) {},  // the mode: KWin may change it at will, nothing hangs on it
    [](void*, org_kde_kwin_dpms*) {},
};

}  // namespace

bool KdeDpms::Available() {
    WaylandClient c;
    return c.Offers("org_kde_kwin_dpms_manager") && c.Offers("wl_output") && WaylandIdleNotification::Offered(c);
}

KdeDpms::KdeDpms() : context_(std::make_unique<QObject>()) {
    if (!client_.Connected()) return;
    manager_ = client_.Bind(&org_kde_kwin_dpms_manager_interface, 1);
    if (!manager_) return;
    watch_ = std::make_unique<WaylandOutputs>(
        client_, [this](wl_output* o) { Added(o); }, [this](wl_output* o) { Removed(o); });
    client_.Roundtrip();
    client_.Watch();
}

KdeDpms::~KdeDpms() {
    wake_.reset();
    retired_.reset();
    for (const Output& o : outputs_) org_kde_kwin_dpms_release(static_cast<org_kde_kwin_dpms*>(o.dpms));
    outputs_.clear();
    watch_.reset();
    if (manager_) org_kde_kwin_dpms_manager_destroy(static_cast<org_kde_kwin_dpms_manager*>(manager_));
    client_.Flush();
}

void KdeDpms::Added(wl_output* output) {
    auto* dpms = org_kde_kwin_dpms_manager_get(static_cast<org_kde_kwin_dpms_manager*>(manager_), output);
    org_kde_kwin_dpms_add_listener(dpms, &kListener, this);
    outputs_.push_back({output, dpms});
    // Plugged in while the others are off: off too, until the return.
    if (wake_) {
        org_kde_kwin_dpms_set(dpms, ORG_KDE_KWIN_DPMS_MODE_OFF);
        client_.Flush();
    }
}

void KdeDpms::Removed(wl_output* output) {
    const auto gone =
        std::find_if(outputs_.begin(), outputs_.end(), [output](const Output& o) { return o.output == output; });
    if (gone == outputs_.end()) return;
    org_kde_kwin_dpms_release(static_cast<org_kde_kwin_dpms*>(gone->dpms));
    outputs_.erase(gone);
}

void KdeDpms::Supported(void* dpms, std::uint32_t supported) {
    for (Output& o : outputs_)
        if (o.dpms == dpms) o.supported = supported != 0;
}

void KdeDpms::SetAll(std::uint32_t mode) {
    for (const Output& o : outputs_) org_kde_kwin_dpms_set(static_cast<org_kde_kwin_dpms*>(o.dpms), mode);
    client_.Flush();
}

bool KdeDpms::CanSwitch() const {
    return std::any_of(outputs_.begin(), outputs_.end(), [](const Output& o) { return o.supported; });
}

void KdeDpms::TurnMonitorOff() {
    if (!CanSwitch()) return;
    SetAll(ORG_KDE_KWIN_DPMS_MODE_OFF);
    if (wake_) return;  // already watching for the return
    wake_ = std::make_unique<WaylandIdleNotification>(client_, kWakeWatchMs, nullptr, [this] {
        SetAll(ORG_KDE_KWIN_DPMS_MODE_ON);
        // The watch is done, but is not destroyed from within its own
        // event; a new one may start before it goes.
        retired_ = std::move(wake_);
        QTimer::singleShot(0, context_.get(), [this] { retired_.reset(); });
    });
}

}  // namespace volten
