#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace volten {

// A gamma ramp in the layout the brightness rules use: 256 entries from black
// to full light, the same for red, green and blue.
using GammaRamp = std::array<std::uint16_t, 256>;

// The display's gamma ramps. Failures are silent: without gamma control (no X
// display, no RandR gamma, Wayland) nothing changes and nothing can be read.
class Gamma {
public:
    virtual ~Gamma() = default;
    // Applies the ramp to the red, green and blue channels of every active output.
    virtual void SetGammaRamp(const GammaRamp& ramp) = 0;
    // The red channel of the first active output as 256 entries; nothing when
    // it cannot be read.
    virtual std::optional<GammaRamp> GetGammaRamp() = 0;
};

}  // namespace volten
