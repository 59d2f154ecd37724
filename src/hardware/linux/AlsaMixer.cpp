/*
 * Reads and sets the speakers' mute switch through ALSA. Each operation builds an OpenMixer, which
 * loads libasound, opens and loads the default device, and closes it when the scope ends, so every
 * call sees the current state. Line selects the "Master" element. A missing mixer or line returns
 * quietly, while a missing switch or a failed switch call is reported through Prompts.
 */
#include "hardware/linux/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include "hardware/linux/AlsaLibrary.h"

#include <utility>

namespace volten {

namespace {

const char* const kDevice = "default";
const char* const kSpeakersElement = "Master";

// An open, loaded mixer of the default device, closed at the end of scope;
// none without libasound.
class OpenMixer {
public:
    OpenMixer() {
        // The load is checked first because the forwarding ALSA functions abort when libasound is
        // not loaded.
        if (!LoadAlsaLibrary() || snd_mixer_open(&handle_, 0) < 0) {
            handle_ = nullptr;
            return;
        }
        // Elements can only be found once the device is attached, the simple element class is
        // registered and the mixer is loaded. If any step fails, the handle is closed and cleared,
        // so Line answers null.
        if (snd_mixer_attach(handle_, kDevice) < 0 || snd_mixer_selem_register(handle_, nullptr, nullptr) < 0 ||
            snd_mixer_load(handle_) < 0) {
            snd_mixer_close(handle_);
            handle_ = nullptr;
        }
    }
    ~OpenMixer() {
        if (handle_) snd_mixer_close(handle_);
    }
    OpenMixer(const OpenMixer&) = delete;
    OpenMixer& operator=(const OpenMixer&) = delete;

    // The line's element; null when there is no mixer or no such line.
    snd_mixer_elem_t* Line(std::uint8_t component) {
        // Only kSpeakers names a line, so any other selector is treated like a missing line.
        if (!handle_ || component != kSpeakers) return nullptr;
        snd_mixer_selem_id_t* id = nullptr;
        // The id is allocated in Line's own stack frame and needs no freeing.
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, kSpeakersElement);
        return snd_mixer_find_selem(handle_, id);
    }

private:
    snd_mixer_t* handle_ = nullptr;
};

// The first channel that has a playback switch.
snd_mixer_selem_channel_id_t FirstChannel(snd_mixer_elem_t* elem) {
    // The scan tries channel ids 0 through SND_MIXER_SCHN_LAST in order and falls back to mono
    // when none reports a playback channel.
    for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
        const auto channel = static_cast<snd_mixer_selem_channel_id_t>(ch);
        if (snd_mixer_selem_has_playback_channel(elem, channel)) return channel;
    }
    return SND_MIXER_SCHN_MONO;
}

}  // namespace

AlsaMixer::AlsaMixer(Prompts& prompts, std::string caption) : prompts_(prompts), caption_(std::move(caption)) {}

void AlsaMixer::Message(const char* text) {
    prompts_.MessageBox(text, caption_, mb::kOk);
}

bool AlsaMixer::GetMixerMute(std::uint8_t component) {
    OpenMixer mixer;
    snd_mixer_elem_t* elem = mixer.Line(component);
    if (!elem) return false;
    if (!snd_mixer_selem_has_playback_switch(elem)) {
        Message("GetLineInfo Error");
        return false;
    }
    int on = 1;
    if (snd_mixer_selem_get_playback_switch(elem, FirstChannel(elem), &on) < 0) {
        Message("SetControlDetails Error");
        return false;
    }
    // A switch that is off means the line is muted, so a read value of 0 answers true.
    return on == 0;
}

void AlsaMixer::SetMixerMute(std::uint8_t component, bool muted) {
    OpenMixer mixer;
    snd_mixer_elem_t* elem = mixer.Line(component);
    if (!elem) return;
    if (!snd_mixer_selem_has_playback_switch(elem)) {
        Message("GetLineInfo Error");
        return;
    }
    // The switch is set on every channel at once, to 0 to mute and 1 to unmute.
    if (snd_mixer_selem_set_playback_switch_all(elem, muted ? 0 : 1) < 0) Message("SetControlDetails Error");
}

}  // namespace volten
