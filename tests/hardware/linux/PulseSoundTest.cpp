// PulseSound against a PulseAudio server with a null sink, started by the
// test, and real programs playing to it (pulse_player).
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "hardware/linux/PulseSound.h"
#include "support/Child.h"
#include "support/DbusMock.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

using test::Child;

class PulseSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CoreApp("sound_tests");
        const std::string socket = dir_.File("native");
        env_ = {{"HOME", dir_.Path()}, {"XDG_RUNTIME_DIR", dir_.Path()}, {"PULSE_SERVER", "unix:" + socket}};
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                     "--use-pid-file=no", "-L", "module-null-sink sink_name=speakers", "-L",
                                     "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
            env_, dir_.File("pulse.log"));
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        ASSERT_TRUE(test::WaitFor([] {
            return test::RunProgram({"pactl", "info"}) == 0;
        })) << test::ReadFile(dir_.File("pulse.log"));
    }
    void TearDown() override {
        server_.reset();
        ::unsetenv("PULSE_SERVER");
    }

    std::unique_ptr<Child> Play(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {PULSE_PLAYER};
        argv.insert(argv.end(), args.begin(), args.end());
        auto player = std::make_unique<Child>(argv, env_, Child::Pipes{});
        EXPECT_TRUE(test::WaitFor([&] { return player->Output().find("playing") != std::string::npos; }))
            << args[0] << " never played";
        return player;
    }

    static bool Pump(const std::function<bool()>& fact) {
        return test::WaitFor(
            [&] {
                QCoreApplication::processEvents();
                return fact();
            },
            std::chrono::seconds(30));
    }

    test::TempDir dir_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<Child> server_;
};

// A tone counts once it has sounded a few seconds; a stream kept open in
// silence and an event sound never do; a corked stream stops counting, and
// one that ends too.
TEST_F(PulseSoundTest, OnlyAudibleRunningStreamsCountAndTheirChangesAreReported) {
    PulseSound sound;
    int changes = 0;
    sound.Watch([&] { ++changes; });
    EXPECT_TRUE(sound.Playing().empty());

    auto silent = Play({"Idle Player", "silence"});
    auto bell = Play({"Bell", "tone", "event"});
    auto film = Play({"Film", "tone"});
    const std::vector<SoundStream> film_only = {{"Film", "pulse_player"}};
    ASSERT_TRUE(Pump([&] { return !sound.Playing().empty(); }));
    EXPECT_EQ(sound.Playing(), film_only);
    // The change reaches the event loop as a queued call: it may come a moment after the state.
    EXPECT_TRUE(Pump([&] { return changes >= 1; })) << "the change is reported";

    film->Write("cork\n");
    EXPECT_TRUE(Pump([&] { return sound.Playing().empty(); })) << "a corked stream plays nothing";
    const int before = changes;
    film->Write("uncork\n");
    EXPECT_TRUE(Pump([&] { return sound.Playing() == film_only; }));
    EXPECT_TRUE(Pump([&] { return changes > before; })) << "the change is reported";
    film.reset();
    EXPECT_TRUE(Pump([&] { return sound.Playing().empty(); })) << "an ended stream plays nothing";
}

// libpulse's threads in this process ("threaded-ml").
int PulseThreads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        n += name == "threaded-ml";
    }
    return n;
}

// The server's work runs in the program's own loop where that is GLib's (Qt's
// usual one), with no thread of its own; else (QT_NO_GLIB, the second run of
// these tests) in libpulse's thread. Every test here passes both ways.
TEST_F(PulseSoundTest, TheWorkRunsInTheProgramsLoopWhereItIsGlibs) {
    const bool glib = std::getenv("QT_NO_GLIB") == nullptr;
    ASSERT_EQ(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"), glib);
    const int before = PulseThreads();
    PulseSound sound;
    auto film = Play({"Film", "tone"});
    EXPECT_TRUE(Pump([&] { return sound.Playing() == std::vector<SoundStream>{{"Film", "pulse_player"}}; }));
    // The thread names itself once it runs.
    if (!glib) {
        EXPECT_TRUE(test::WaitFor([&] { return PulseThreads() == before + 1; }));
    }
    EXPECT_EQ(PulseThreads(), before + (glib ? 0 : 1));
}

// Without a sound server nothing plays, and a server that comes later is not
// waited for at start.
TEST_F(PulseSoundTest, WithoutAServerNothingPlays) {
    server_.reset();
    PulseSound sound;
    QCoreApplication::processEvents();
    EXPECT_TRUE(sound.Playing().empty());
}

// A server that starts while the program runs is found when its socket
// appears, not at the next try a quarter of an hour later.
TEST_F(PulseSoundTest, AServerThatStartsLaterIsFoundWhenItsSocketAppears) {
    server_.reset();
    PulseSound sound;
    QCoreApplication::processEvents();
    SetUp();  // the same server again, at the same socket
    auto film = Play({"Film", "tone"});
    EXPECT_TRUE(Pump([&] { return sound.Playing() == std::vector<SoundStream>{{"Film", "pulse_player"}}; }));
}

}  // namespace
}  // namespace volten
