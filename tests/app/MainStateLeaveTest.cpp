// The main state's leave-state timer drives the machine on the main window's
// copies of the settings, and its standby booking timer books the sleep.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/MainState.h"
#include "core/VirtualTime.h"
#include "support/RecordingPower.h"
#include "support/RecordingUi.h"
#include "support/ScriptedIdle.h"
#include "support/ScriptedInhibitors.h"
#include "support/ScriptedSessionLock.h"
#include "support/TempDir.h"
#include "tasks/VirtualCountdown.h"

namespace volten {
namespace {

// The main state on a virtual loop over a settings file with LeaveTime=1 and
// CloseWindowsTime=2 (standby), the locks it asks for recorded with their
// moments. A combination of no preset: the user-defined plan applies at start,
// so its values are the ones that count. Ports set before Start() are the
// state's.
struct LeaveRig {
    explicit LeaveRig(DateTime start) : loop(start), idle(loop), countdown(loop, idle) {
        test::WriteFile(dir.File("config.dll"),
                        "[Leave]\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\nColseSystemMode=0\r\n"
                        "UD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n");
        power.onLock = [this] { lockedAt.push_back(loop.ElapsedMs()); };
        platform.power = &power;
        platform.idle = &idle;
    }
    MainState& Start() {
        state = std::make_unique<MainState>(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
        state->FormCreate();
        return *state;
    }

    test::TempDir dir;
    VirtualTime loop;
    test::RecordingPower power;
    std::vector<std::int64_t> lockedAt;
    test::ScriptedIdle idle;
    test::RecordingUi ui;
    VirtualCountdownPrompt countdown;
    Platform platform;
    std::unique_ptr<MainState> state;
};

TEST(MainStateLeave, TickFollowsTheSettingsFileAndBooksTheSleep) {
    LeaveRig rig(45000.0);
    MainState& state = rig.Start();

    // The tick comes as the rig.idle time passes each threshold (the once-a-second
    // tick came at the next whole second: 61000 and 106000).
    rig.loop.Advance(61000);
    EXPECT_EQ(rig.lockedAt, std::vector<std::int64_t>{60001});
    EXPECT_TRUE(state.LeaveState().InLeave);
    rig.loop.Advance(60000);  // rig.countdown at 105001, standby 15 s later
    ASSERT_EQ(rig.countdown.History().size(), 1u);
    EXPECT_EQ(rig.countdown.History()[0].shownAtMs, 105001);
    EXPECT_EQ(rig.power.codes, std::vector<int>{paStandby});
    EXPECT_TRUE(state.Settings().ValueExists("Calculate", "StandbyWindowTime"));

    rig.loop.Jump(600000);
    rig.idle.lastInputMs = rig.loop.ElapsedMs();
    rig.loop.Advance(6000);
    EXPECT_FALSE(state.LeaveState().InLeave);
    EXPECT_FALSE(state.Settings().SectionExists("Calculate"));
    ASSERT_EQ(rig.ui.balloons.size(), 1u);
    EXPECT_NE(rig.ui.balloons[0].second.find("待机(或休眠)"), std::string::npos);
    EXPECT_TRUE(rig.ui.errors.empty());
}

TEST(MainStateLeave, AClockChangeComputesTheNextTickAfresh) {
    LeaveRig rig(45000.0);
    MainState& state = rig.Start();
    rig.loop.Advance(10000);  // the tick waits for the rig.idle time to pass a minute, at 60001
    // The rig.idle time moved on by 40 s that the timers did not count.
    rig.idle.lastInputMs = -40000;
    state.ClockChanged();
    rig.loop.Advance(20000);
    EXPECT_EQ(rig.lockedAt, std::vector<std::int64_t>{20001});
}

// The final action's standby waits for the lock; sleeps others start are
// guarded while the lock rule is on; after the resume the leave rules count
// idle from the resume: the standby is booked, the leave state comes a whole
// leave time later, and the PC does not go back to sleep at once.
TEST(MainStateLeave, AfterAResumeTheLeaveRulesStartAfreshAndASleepWaitsForTheLock) {
    LeaveRig rig(45000.0);
    test::ScriptedSessionLock lock;
    rig.platform.sessionLock = &lock;
    std::vector<std::string> events;
    rig.power.onLock = [&] { events.push_back("lock " + std::to_string(rig.loop.ElapsedMs())); };
    lock.onWait = [&] { events.push_back("wait " + std::to_string(rig.loop.ElapsedMs())); };
    MainState& state = rig.Start();
    EXPECT_TRUE(lock.guarding) << "the lock rule is on by default";
    ASSERT_TRUE(lock.resumed);

    rig.loop.Advance(121000);
    EXPECT_EQ(events, (std::vector<std::string>{"lock 60001", "wait 120001"}));
    EXPECT_EQ(lock.waits, std::vector<int>{LeaveMachine::kLockWaitMs});
    EXPECT_EQ(rig.power.codes, std::vector<int>{paStandby});

    // Asleep for ten minutes; no input since.
    rig.loop.Jump(600000);
    lock.resumed();
    rig.loop.Advance(6000);
    EXPECT_FALSE(state.LeaveState().InLeave);
    EXPECT_FALSE(state.Settings().SectionExists("Calculate")) << "the standby is booked at the resume";
    events.clear();
    rig.loop.Advance(115000);
    EXPECT_EQ(events, (std::vector<std::string>{"lock 781001", "wait 841001"}))
        << "a leave time and a final time after the resume";
    EXPECT_EQ(rig.power.codes, (std::vector<int>{paStandby, paStandby}));

    // Without the lock rule nothing waits and others' sleeps are not held.
    LeaveRig plain(45000.0);
    test::WriteFile(plain.dir.File("config.dll"),
                    "[Leave]\r\nLockSystem=0\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\n"
                    "ColseSystemMode=0\r\nUD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n");
    test::ScriptedSessionLock plainLock;
    plain.platform.sessionLock = &plainLock;
    plain.Start();
    EXPECT_FALSE(plainLock.guarding);
    plain.loop.Advance(121000);
    EXPECT_EQ(plain.power.codes, std::vector<int>{paStandby});
    EXPECT_TRUE(plainLock.waits.empty());
}

// The monitor's saving over midnight lands on both local days of the history,
// in proportion, and the history never holds more than the total.
TEST(MainStateLeave, TheMonitorsSavingOverMidnightIsBookedOnBothDays) {
    const DateTime start = 45000.0 + (23 * 60 + 58.5) / 1440;  // 23:58:30
    LeaveRig rig(start);
    MainState& state = rig.Start();
    rig.loop.Advance(100000);  // the monitor off at 23:59:30; the user back at 00:00:10
    rig.idle.lastInputMs = rig.loop.ElapsedMs();
    rig.loop.Advance(2000);
    ASSERT_FALSE(state.LeaveState().InLeave);
    const auto& days = state.Journal().Days();
    ASSERT_EQ(days.size(), 2u);
    const double perSecond = 40 * Savings::kKwhPerWattSecond;  // 90 % of the monitor's 45 W
    const int monitor = static_cast<int>(SavingCause::kMonitor);
    EXPECT_NEAR(days.at(45000)[monitor], 30 * perSecond, 1.01 * perSecond);
    EXPECT_NEAR(days.at(45001)[monitor], 10 * perSecond, 1.01 * perSecond);
    EXPECT_NEAR(days.at(45000)[monitor] + days.at(45001)[monitor], state.Account().totalPower, 1e-12);
}

// A pause holds the leave state and the final action; the leave rules count
// idle from its end, its countdown ends as input ends it, and it is shown.
TEST(MainStateLeave, APauseHoldsTheLeaveStateAndIdleCountsFromItsEnd) {
    for (const bool canWatch : {false, true}) {
        SCOPED_TRACE(canWatch ? "the idle source watches returns" : "the idle source is asked");
        LeaveRig rig(45000.75);  // 18:00
        rig.idle.canWatch = canWatch;
        rig.Start();
        auto& state = rig.state;

        // An hour's pause from the start: nothing happens in it; the leave
        // state comes a minute after it, not at once.
        state->Pause(MainState::PauseLength::kOneHour);
        EXPECT_TRUE(state->View().paused);
        EXPECT_EQ(state->View().awakeReasons, "沃腾星：已暂停节能，至 19:00");
        rig.loop.Advance(3600000);
        EXPECT_TRUE(rig.lockedAt.empty());
        EXPECT_TRUE(rig.countdown.History().empty());
        EXPECT_FALSE(state->View().paused);
        EXPECT_EQ(state->View().awakeReasons, "");
        rig.loop.Advance(61000);
        EXPECT_EQ(rig.lockedAt, std::vector<std::int64_t>{3660001});

        // A pause in the leave state ends it as the user's return does.
        state->Pause(MainState::PauseLength::kUntilResumed);
        rig.loop.Advance(1000);
        EXPECT_FALSE(state->LeaveState().InLeave);
        EXPECT_EQ(state->View().awakeReasons, "沃腾星：已暂停节能，直到恢复");
        rig.loop.Advance(24 * 3600000);
        EXPECT_EQ(rig.lockedAt.size(), 1u) << "until resumed: the whole day";
        EXPECT_TRUE(rig.countdown.History().empty());
        const std::int64_t resumedAt = rig.loop.ElapsedMs();
        state->Resume();
        rig.loop.Advance(61000);
        EXPECT_EQ(rig.lockedAt, (std::vector<std::int64_t>{3660001, resumedAt + 60001}));

        // A pause chosen while the rig.countdown shows ends it: no standby.
        rig.countdown.onShown = [&](Countdown&) { state->Pause(MainState::PauseLength::kUntilTomorrow); };
        rig.loop.Advance(60000);
        ASSERT_EQ(rig.countdown.History().size(), 1u);
        EXPECT_TRUE(rig.power.codes.empty());
        EXPECT_TRUE(state->View().paused);
        EXPECT_EQ(state->View().awakeReasons, "沃腾星：已暂停节能，至 3月17日 0:00");
        EXPECT_TRUE(rig.ui.errors.empty());

        // Nothing of the pause is stored: the next start is not paused.
        EXPECT_EQ(test::ReadFile(rig.dir.File("config.dll")).find("ause"), std::string::npos);
        state.reset();
        MainState& next = rig.Start();
        EXPECT_FALSE(next.View().paused);
        EXPECT_TRUE(next.AwakeReasons().empty());
    }
}

// Another program's idle block holds the leave state from when it is seen, and
// idle counts from its end; sleep and shutdown blocks are only shown.
TEST(MainStateLeave, AnotherProgramsIdleBlockHoldsTheLeaveStateUntilItEnds) {
    LeaveRig rig(45000.75);
    test::ScriptedInhibitors inhibitors;
    inhibitors.list = {{"mpv", "Playing video", true, false, false}, {"系统更新", "", false, true, true}};
    rig.platform.inhibitors = &inhibitors;
    MainState& state = rig.Start();
    ASSERT_TRUE(inhibitors.changed) << "the state watches the list";
    EXPECT_EQ(state.View().awakeReasons, "mpv：阻止进入离开状态（Playing video）\n系统更新：阻止待机、休眠和关机");

    rig.loop.Advance(600000);
    EXPECT_TRUE(rig.lockedAt.empty());
    EXPECT_TRUE(rig.countdown.History().empty());
    inhibitors.list = {};
    inhibitors.changed();
    EXPECT_EQ(state.View().awakeReasons, "");
    rig.loop.Advance(61000);
    EXPECT_EQ(rig.lockedAt, std::vector<std::int64_t>{660001}) << "a minute after the block ended";
}

// Sound playing holds the leave state, named by program, and idle counts from
// its end; the programs listed in IgnoreSound never count.
TEST(MainStateLeave, SoundPlayingHoldsTheLeaveStateExceptFromListedPrograms) {
    struct ScriptedSound : SoundPlaying {
        std::vector<SoundStream> Playing() override { return list; }
        void Watch(std::function<void()> changed) override { this->changed = std::move(changed); }
        std::vector<SoundStream> list;
        std::function<void()> changed;
    };
    LeaveRig rig(45000.75);
    test::WriteFile(rig.dir.File("config.dll"),
                    "[Leave]\r\nIgnoreSound=;MPV\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\nColseSystemMode=0\r\n"
                    "UD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n");
    ScriptedSound sound;
    rig.platform.sound = &sound;
    MainState& state = rig.Start();
    ASSERT_TRUE(sound.changed) << "the state watches the sound";
    sound.list = {{"Firefox", "firefox"}, {"mpv Media Player", "mpv"}, {"", "aplay"}};
    sound.changed();
    EXPECT_EQ(state.View().awakeReasons, "Firefox：正在播放声音\naplay：正在播放声音");

    rig.loop.Advance(600000);
    EXPECT_TRUE(rig.lockedAt.empty());
    sound.list = {{"mpv Media Player", "mpv"}};
    sound.changed();
    EXPECT_EQ(state.View().awakeReasons, "");
    rig.loop.Advance(61000);
    EXPECT_EQ(rig.lockedAt, std::vector<std::int64_t>{660001}) << "a minute after the sound ended";
}

// A full-screen window holds the leave state from when it is seen at the
// threshold; its end is seen within seconds, and idle counts from then.
TEST(MainStateLeave, AFullScreenWindowHoldsTheLeaveStateUntilItIsLeft) {
    struct ScriptedFullScreen : FullScreen {
        std::optional<std::string> FullScreenWindow() override { return title; }
        std::optional<std::string> title;
    };
    LeaveRig rig(45000.75);
    ScriptedFullScreen screen;
    screen.title = "Presentation1.odp - LibreOffice Impress";
    rig.platform.fullScreen = &screen;
    MainState& state = rig.Start();

    rig.loop.Advance(600000);
    EXPECT_TRUE(rig.lockedAt.empty());
    EXPECT_TRUE(rig.countdown.History().empty());
    EXPECT_EQ(state.View().awakeReasons, "“Presentation1.odp - LibreOffice Impress”：全屏显示");
    screen.title.reset();
    rig.loop.Advance(70000);
    ASSERT_EQ(rig.lockedAt.size(), 1u);
    EXPECT_GT(rig.lockedAt[0], 600000 + 60000) << "a minute after the window was left, not at once";
    EXPECT_LE(rig.lockedAt[0], 600000 + 5000 + 60001) << "its end is seen within five seconds";
    EXPECT_EQ(state.View().awakeReasons, "");
    EXPECT_FALSE(state.TimerOf("TimerAwakePoll").Enabled()) << "nothing left to look at";
}

}  // namespace
}  // namespace volten
