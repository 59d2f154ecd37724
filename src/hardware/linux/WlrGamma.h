#pragma once
// The outputs' gamma ramps on wlroots compositors (sway, Hyprland, labwc)
// through wlr-gamma-control-unstable-v1. The compositor gives one client at a
// time an output's ramp and puts its own back when that client lets go, so
// this backend holds the outputs only while its ramp is not the neutral one:
// night-light tools can have them the rest of the time, and the program's end
// gives the user's ramps back.
#include <memory>
#include <optional>
#include <vector>

#include "hardware/Gamma.h"
#include "hardware/linux/WaylandClient.h"
#include "hardware/linux/WaylandOutputs.h"

struct wl_output;

namespace volten {

class WlrGamma : public Gamma {
public:
    WlrGamma();
    ~WlrGamma() override;
    WlrGamma(const WlrGamma&) = delete;
    WlrGamma& operator=(const WlrGamma&) = delete;

    // Whether the session's compositor offers gamma control and an output.
    static bool Available();

    // The ramp, resampled to each output's gamma size, on every output the
    // compositor lets this program have (one plugged in while a ramp is set
    // takes it too); the neutral ramp (256 x i) lets go of them instead.
    void SetGammaRamp(const GammaRamp& ramp) override;
    // The protocol cannot read a ramp: the one last set, or the neutral one;
    // nothing when no output has gamma control (another program holds every
    // output, or the outputs have no ramps).
    std::optional<GammaRamp> GetGammaRamp() override;

    // Called by the protocol listeners.
    void GammaSize(void* control, std::uint32_t size);
    void Failed(void* control);

private:
    struct Control {
        wl_output* output;
        void* control;  // zwlr_gamma_control_v1; null once failed
        std::uint32_t size = 0;
    };
    // Takes control of every output and learns its gamma size; false when none came.
    bool Take();
    void Release();
    // Asks for control of one output's ramp; its size or failure comes later.
    void TakeOutput(wl_output* output);
    void Apply(const Control& c, const GammaRamp& ramp);
    void Removed(wl_output* output);

    WaylandClient client_;
    void* manager_ = nullptr;  // zwlr_gamma_control_manager_v1
    std::unique_ptr<WaylandOutputs> outputs_;
    std::vector<Control> controls_;
    std::optional<GammaRamp> ramp_;  // the last ramp set; none: the neutral one
    std::optional<bool> usable_;     // whether any output took a ramp, once known
};

}  // namespace volten
