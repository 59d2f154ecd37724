#pragma once
#include <cstdint>

namespace volten {

// Mixer line selector of the mute operations; every caller passes kSpeakers.
constexpr std::uint8_t kSpeakers = 0;

// Mute switch of a mixer line. No mixer or no such line is silent; a line
// without a mute switch shows "GetLineInfo Error", a switch that cannot be
// read or written shows "SetControlDetails Error" (both through Prompts).
class Mixer {
public:
    virtual ~Mixer() = default;
    // The switch's state; false when it cannot be read.
    virtual bool GetMixerMute(std::uint8_t component) = 0;
    // Sets the switch; does nothing when there is no mixer or no such line.
    virtual void SetMixerMute(std::uint8_t component, bool muted) = 0;
};

}  // namespace volten
