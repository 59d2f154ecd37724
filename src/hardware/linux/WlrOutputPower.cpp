#include "hardware/linux/WlrOutputPower.h"

#include <wayland-client.h>

#include <QObject>
#include <QTimer>

#include "wlr-output-power-management-unstable-v1-client-protocol.h"

namespace volten {

namespace {

// The watch's delay: the compositor tells a return only after it told idle,
// so the delay is short; input within it is seen at the next one.
constexpr std::uint32_t kWakeWatchMs = 200;

}  // namespace

bool WlrOutputPower::Available() {
    WaylandClient c;
    return c.Offers("zwlr_output_power_manager_v1") && c.Offers("wl_output") && WaylandIdleNotification::Offered(c);
}

WlrOutputPower::WlrOutputPower() : context_(std::make_unique<QObject>()) {
    if (!client_.Connected()) return;
    auto* manager =
        static_cast<zwlr_output_power_manager_v1*>(client_.Bind(&zwlr_output_power_manager_v1_interface, 1));
    if (!manager) return;
    manager_ = manager;
    outputs_ = std::make_unique<WaylandOutputs>(
        client_,
        [this](wl_output* o) {
            // Plugged in while the others are off: off too, until the return.
            if (wake_) Off(o);
        },
        [this](wl_output* o) { Removed(o); });
    client_.Roundtrip();
    client_.Watch();
}

WlrOutputPower::~WlrOutputPower() {
    wake_.reset();
    retired_.reset();
    Release();
    outputs_.reset();
    if (manager_) zwlr_output_power_manager_v1_destroy(static_cast<zwlr_output_power_manager_v1*>(manager_));
    client_.Flush();
}

void WlrOutputPower::SetMode(unsigned mode) {
    for (const Power& p : powers_) zwlr_output_power_v1_set_mode(static_cast<zwlr_output_power_v1*>(p.power), mode);
    client_.Flush();
}

void WlrOutputPower::Off(wl_output* output) {
    auto* power =
        zwlr_output_power_manager_v1_get_output_power(static_cast<zwlr_output_power_manager_v1*>(manager_), output);
    powers_.push_back({output, power});
    zwlr_output_power_v1_set_mode(power, ZWLR_OUTPUT_POWER_V1_MODE_OFF);
    client_.Flush();
}

void WlrOutputPower::Release() {
    for (const Power& p : powers_) zwlr_output_power_v1_destroy(static_cast<zwlr_output_power_v1*>(p.power));
    powers_.clear();
    client_.Flush();
}

void WlrOutputPower::Removed(wl_output* output) {
    for (auto p = powers_.begin(); p != powers_.end();)
        if (p->output == output) {
            zwlr_output_power_v1_destroy(static_cast<zwlr_output_power_v1*>(p->power));
            p = powers_.erase(p);
        } else {
            ++p;
        }
}

void WlrOutputPower::TurnMonitorOff() {
    if (!manager_ || outputs_->Empty()) return;
    // The compositor gives one client at a time control of an output's power
    // (another gets "failed"): taken only while the outputs are off.
    if (powers_.empty())
        for (wl_output* output : outputs_->List()) Off(output);
    else
        SetMode(ZWLR_OUTPUT_POWER_V1_MODE_OFF);
    if (wake_) return;  // already watching for the return
    wake_ = std::make_unique<WaylandIdleNotification>(client_, kWakeWatchMs, nullptr, [this] {
        SetMode(ZWLR_OUTPUT_POWER_V1_MODE_ON);
        Release();
        // The watch is done, but is not destroyed from within its own
        // event; a new one may start before it goes.
        retired_ = std::move(wake_);
        QTimer::singleShot(0, context_.get(), [this] { retired_.reset(); });
    });
}

}  // namespace volten
