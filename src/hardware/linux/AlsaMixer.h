#pragma once
// The speakers' mute switch through ALSA's mixer on the "default" device: the
// "Master" element's playback switch (switch off = muted). The mixer is opened
// for each operation and closed after it.
#include <string>

#include "core/Prompts.h"
#include "hardware/Mixer.h"

namespace volten {

class AlsaMixer : public Mixer {
public:
    // caption: the title of the program's plain message boxes.
    AlsaMixer(Prompts& prompts, std::string caption);

    bool GetMixerMute(std::uint8_t component) override;
    void SetMixerMute(std::uint8_t component, bool muted) override;

private:
    void Message(const char* text);

    Prompts& prompts_;
    std::string caption_;
};

}  // namespace volten
