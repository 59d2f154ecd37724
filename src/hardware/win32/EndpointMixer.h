#pragma once
// The speakers' mute switch: the endpoint volume (IAudioEndpointVolume) of the
// default render device, which is what the mixer's speaker line controls on
// every Windows since Vista.
#include <string>

#include "core/Prompts.h"
#include "hardware/Mixer.h"

namespace volten {

class EndpointMixer : public Mixer {
public:
    // caption: the title of the program's plain message boxes.
    EndpointMixer(Prompts& prompts, std::string caption);
    // No render device (or no audio service): false, nothing shown. A device
    // without endpoint volume: "GetLineInfo Error". A mute state that can't be
    // read: "SetControlDetails Error".
    bool GetMixerMute(std::uint8_t component) override;
    // As GetMixerMute, "SetControlDetails Error" when the state can't be set.
    void SetMixerMute(std::uint8_t component, bool muted) override;

private:
    void Message(const char* text);
    Prompts& prompts_;
    std::string caption_;
};

}  // namespace volten
