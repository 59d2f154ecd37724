// AlsaMixer against a PulseAudio server with a null sink, started by the test,
// with ALSA's "default" routed to it by a test configuration (ALSA_CONFIG_PATH).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "hardware/linux/AlsaMixer.h"
#include "support/Child.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

using test::Child;

// Caption handed to each mixer; the expected message boxes below begin with it.
const char* const kCaption = "Volten";

class AlsaMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string socket = dir_.File("native");
        const std::map<std::string, std::string> env{{"HOME", dir_.Path()}, {"XDG_RUNTIME_DIR", dir_.Path()}};
        // PulseAudio runs in the foreground so Child can stop it, with no pid file, shared memory
        // or idle exit, one null sink named speakers, and an anonymous Unix socket in the
        // temporary folder. HOME and XDG_RUNTIME_DIR are set to that folder for the server.
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                     "--use-pid-file=no", "-L", "module-null-sink sink_name=speakers", "-L",
                                     "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
            env, dir_.File("pulse.log"));
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        // PULSE_SERVER is set in this process, so pactl, which inherits the merged environment,
        // and the mixer here reach the same server. Setup waits until pactl info succeeds and
        // prints the server log if it never does.
        ASSERT_TRUE(test::WaitFor([] {
            return test::RunProgram({"pactl", "info"}) == 0;
        })) << test::ReadFile(dir_.File("pulse.log"));
        // ALSA's default control device goes to the pulse plugin for every test that keeps this
        // default.
        UseAlsaConfig("ctl.!default { type pulse }\n");
    }

    void TearDown() override {
        // The server is stopped before the variables are cleared, so the next test's SetUp starts
        // from the unchanged environment.
        server_.reset();
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("ALSA_CONFIG_PATH");
    }

    // ALSA reads its configuration again when the path changes.
    void UseAlsaConfig(const std::string& text) {
        // Each call writes a new file (asound1.conf, asound2.conf, ...), so the path really
        // changes every time.
        const std::string path = dir_.File("asound" + std::to_string(++configs_) + ".conf");
        test::WriteFile(path, text);
        ::setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    }

    // The sound server's own view of the sink's mute.
    std::string ServerMute() {
        std::string out;
        // The exit status is ignored: a failed query gives an empty string, which matches no
        // expected "Mute: ..." line.
        test::RunProgram({"pactl", "get-sink-mute", "speakers"}, &out);
        return out;
    }

    test::TempDir dir_;
    std::unique_ptr<Child> server_;
    int configs_ = 0;
    test::RecordingUi prompts_;

    // The message boxes shown, as "caption|text|style"; an error box shown is a failure.
    std::vector<std::string> Shown() const {
        // Checked here, so every caller of Shown also asserts that no error was reported.
        EXPECT_TRUE(prompts_.errors.empty());
        std::vector<std::string> shown;
        for (const auto& b : prompts_.boxes) shown.push_back(b.caption + "|" + b.text + "|" + std::to_string(b.style));
        return shown;
    }
};

TEST_F(AlsaMixerTest, SetsAndReadsTheSpeakersMute) {
    AlsaMixer mixer(prompts_, kCaption);
    ASSERT_EQ(ServerMute(), "Mute: no\n");
    EXPECT_FALSE(mixer.GetMixerMute(kSpeakers));

    mixer.SetMixerMute(kSpeakers, true);
    // The change reaches the server asynchronously, so it is polled with WaitFor rather than
    // checked once.
    EXPECT_TRUE(test::WaitFor([&] { return ServerMute() == "Mute: yes\n"; }));
    EXPECT_TRUE(mixer.GetMixerMute(kSpeakers));

    mixer.SetMixerMute(kSpeakers, false);
    EXPECT_TRUE(test::WaitFor([&] { return ServerMute() == "Mute: no\n"; }));
    EXPECT_FALSE(mixer.GetMixerMute(kSpeakers));

    // A mute set by another program is read back too.
    ASSERT_EQ(test::RunProgram({"pactl", "set-sink-mute", "speakers", "1"}), 0);
    // Polled as well, since a change made by pactl has to travel through the server before the
    // mixer can read it.
    EXPECT_TRUE(test::WaitFor([&] { return mixer.GetMixerMute(kSpeakers); }));
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_TRUE(prompts_.errors.empty());
}

TEST_F(AlsaMixerTest, MissingMixerOrLineIsSilent) {
    const char* const configs[] = {
        // no sound card behind "default"
        "ctl.!default { type hw card 31 }\n",
        // a mixer without a "Master" element
        "ctl.!default { type remap child { type pulse } remap {\n"
        "  \"name='Master Playback Switch'\" \"name='Other Playback Switch'\"\n"
        "  \"name='Master Playback Volume'\" \"name='Other Playback Volume'\" } }\n",
    };
    // Each broken configuration must read as not muted and must leave the server's sink untouched,
    // with no box shown.
    for (const char* config : configs) {
        SCOPED_TRACE(config);
        UseAlsaConfig(config);
        AlsaMixer mixer(prompts_, kCaption);
        EXPECT_FALSE(mixer.GetMixerMute(kSpeakers));
        mixer.SetMixerMute(kSpeakers, true);
        EXPECT_EQ(ServerMute(), "Mute: no\n");
    }
    // Lines other than the speakers have no element here.
    UseAlsaConfig("ctl.!default { type pulse }\n");
    AlsaMixer mixer(prompts_, kCaption);
    // Components 1 to 3 are lines other than kSpeakers; each set must change nothing and read back
    // as not muted.
    for (std::uint8_t component : {1, 2, 3}) {
        mixer.SetMixerMute(component, true);
        EXPECT_FALSE(mixer.GetMixerMute(component));
    }
    EXPECT_EQ(ServerMute(), "Mute: no\n");
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_TRUE(prompts_.errors.empty());
}

TEST_F(AlsaMixerTest, LineWithoutMuteSwitchShowsGetLineInfoError) {
    // "Master" keeps its volume but its switch is renamed away.
    UseAlsaConfig(
        "ctl.!default { type remap child { type pulse } remap {\n"
        "  \"name='Master Playback Switch'\" \"name='Other Playback Switch'\" } }\n");
    AlsaMixer mixer(prompts_, kCaption);
    EXPECT_FALSE(mixer.GetMixerMute(kSpeakers));
    mixer.SetMixerMute(kSpeakers, true);
    const std::string box = std::string(kCaption) + "|GetLineInfo Error|0";
    // Both the read and the set show the same box, so two are expected in that order.
    EXPECT_EQ(Shown(), (std::vector<std::string>{box, box}));
    EXPECT_EQ(ServerMute(), "Mute: no\n");
}

TEST_F(AlsaMixerTest, SwitchThatCannotBeWrittenShowsSetControlDetailsError) {
    // The control type loads the library FAILING_CTL_PLUGIN names. Reading through it shows
    // nothing, while writing the mute must show the SetControlDetails box exactly once.
    UseAlsaConfig(std::string("ctl_type.volten_failing { lib \"") + FAILING_CTL_PLUGIN +
                  "\" }\nctl.!default { type volten_failing }\n");
    AlsaMixer mixer(prompts_, kCaption);
    EXPECT_FALSE(mixer.GetMixerMute(kSpeakers));
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_TRUE(prompts_.errors.empty());
    mixer.SetMixerMute(kSpeakers, true);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(kCaption) + "|SetControlDetails Error|0"});
}

}  // namespace
}  // namespace volten
