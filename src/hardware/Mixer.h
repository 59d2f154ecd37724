#pragma once
#include <cstdint>

namespace volten {

// Mute switch of a mixer line; component 0 is the speakers.
class Mixer {
public:
    virtual ~Mixer() = default;
    // The switch's state; false when it cannot be read.
    virtual bool GetMixerMute(std::uint8_t component) = 0;
    virtual void SetMixerMute(std::uint8_t component, bool muted) = 0;
};

}  // namespace volten
