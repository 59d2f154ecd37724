#pragma once
// The screen's gamma ramps through the X server's RandR extension (CRTC gamma).
#include "hardware/Gamma.h"
#include "hardware/linux/X11Connection.h"

namespace volten {

class RandrGamma : public Gamma {
public:
    // Every CRTC that shows a mode gets the ramp, resampled to its own gamma
    // size. Without an X display, RandR 1.2 or a CRTC with a gamma ramp it does
    // nothing; server errors are ignored.
    void SetGammaRamp(const GammaRamp& ramp) override;
    // The red ramp of the first CRTC that shows a mode, resampled to 256 entries.
    std::optional<GammaRamp> GetGammaRamp() override;

private:
    X11Connection x_;
};

}  // namespace volten
