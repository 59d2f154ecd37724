#pragma once
// The screen's gamma ramp through GDI: GetDeviceGammaRamp and
// SetDeviceGammaRamp on the whole screen's device context.
#include "hardware/Gamma.h"

namespace volten {

class GdiGamma : public Gamma {
public:
    // The ramp goes to red, green and blue. Windows refuses ramps too far from
    // identity (and a display without gamma control refuses all): then the
    // screen keeps its ramp and nothing is reported.
    void SetGammaRamp(const GammaRamp& ramp) override;
    // The red ramp; nothing when the screen's ramp can't be read.
    std::optional<GammaRamp> GetGammaRamp() override;
};

}  // namespace volten
