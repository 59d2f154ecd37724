#pragma once
// The monitors' power on wlroots compositors (sway, Hyprland, labwc) through
// wlr-output-power-management-unstable-v1. The compositor leaves an output
// off until a client turns it on, so this backend watches the seat for the
// user's next input (an idle notification) and turns every output on then.
#include <memory>
#include <vector>

#include "hardware/Display.h"
#include "hardware/linux/WaylandClient.h"
#include "hardware/linux/WaylandIdleNotification.h"
#include "hardware/linux/WaylandOutputs.h"

class QObject;
struct wl_output;

namespace volten {

class WlrOutputPower : public Display {
public:
    WlrOutputPower();
    ~WlrOutputPower() override;
    WlrOutputPower(const WlrOutputPower&) = delete;
    WlrOutputPower& operator=(const WlrOutputPower&) = delete;

    // Whether the session's compositor offers output power management and an
    // idle notification to see the user's return by.
    static bool Available();

    // Every output off (one plugged in while they are off goes off too); each
    // comes back on at the next keyboard or pointer input. Needs a running Qt
    // event loop for the return and for outputs plugged in later.
    void TurnMonitorOff() override;

private:
    void SetMode(unsigned mode);
    // Takes control of an output's power and turns it off.
    void Off(wl_output* output);
    // Gives up control of the outputs' power.
    void Release();
    void Removed(wl_output* output);

    struct Power {
        wl_output* output;
        void* power;  // zwlr_output_power_v1
    };

    WaylandClient client_;
    void* manager_ = nullptr;  // zwlr_output_power_manager_v1
    std::unique_ptr<WaylandOutputs> outputs_;
    std::vector<Power> powers_;                         // one per output while off
    std::unique_ptr<WaylandIdleNotification> wake_;     // the watch for the return while off
    std::unique_ptr<WaylandIdleNotification> retired_;  // the last one, until the loop takes it
    std::unique_ptr<QObject> context_;
};

}  // namespace volten
