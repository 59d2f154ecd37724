// The speakers' mute switch on the default render device. Wine without a
// sound server here has no render device: the program's "no mixer" case,
// silent. Where a device exists, the switch round-trips.
#include <gtest/gtest.h>

#include "hardware/win32/EndpointMixer.h"
#include "support/RecordingUi.h"

namespace volten {
namespace {

TEST(EndpointMixer, TheSwitchRoundTripsOrWithoutADeviceNothingIsShown) {
    test::RecordingUi ui;
    EndpointMixer mixer(ui, "沃腾星");
    const bool before = mixer.GetMixerMute(kSpeakers);
    mixer.SetMixerMute(kSpeakers, !before);
    const bool after = mixer.GetMixerMute(kSpeakers);
    mixer.SetMixerMute(kSpeakers, before);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
    if (after == before) {
        // No device: nothing read, nothing set.
        EXPECT_FALSE(before);
        EXPECT_FALSE(after);
    } else {
        EXPECT_EQ(mixer.GetMixerMute(kSpeakers), before);
    }
}

TEST(EndpointMixer, OnlyTheSpeakersLineExists) {
    test::RecordingUi ui;
    EndpointMixer mixer(ui, "沃腾星");
    for (std::uint8_t line : {1, 2, 3}) {
        mixer.SetMixerMute(line, true);
        EXPECT_FALSE(mixer.GetMixerMute(line)) << int(line);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace volten
