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
#include "support/TempDir.h"
#include "tasks/VirtualCountdown.h"

namespace volten {
namespace {

TEST(MainStateLeave, TickFollowsTheSettingsFileAndBooksTheSleep) {
    test::TempDir dir;
    // A combination of no preset: the user-defined plan applies at start, so its
    // values are the ones that count.
    test::WriteFile(dir.File("config.dll"),
                    "[Leave]\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\nColseSystemMode=0\r\n"
                    "UD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n");
    VirtualTime loop(45000.0);
    test::RecordingPower power;
    std::vector<std::int64_t> lockedAt;
    power.onLock = [&] { lockedAt.push_back(loop.ElapsedMs()); };
    test::ScriptedIdle idle(loop);
    test::RecordingUi ui;
    VirtualCountdownPrompt countdown(loop, idle);
    Platform platform;
    platform.power = &power;
    platform.idle = &idle;
    MainState state(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
    state.FormCreate();

    // The tick comes as the idle time passes each threshold (the once-a-second
    // tick came at the next whole second: 61000 and 106000).
    loop.Advance(61000);
    EXPECT_EQ(lockedAt, std::vector<std::int64_t>{60001});
    EXPECT_TRUE(state.LeaveState().InLeave);
    loop.Advance(60000);  // countdown at 105001, standby 15 s later
    ASSERT_EQ(countdown.History().size(), 1u);
    EXPECT_EQ(countdown.History()[0].shownAtMs, 105001);
    EXPECT_EQ(power.codes, std::vector<int>{paStandby});
    EXPECT_TRUE(state.Settings().ValueExists("Calculate", "StandbyWindowTime"));

    loop.Jump(600000);
    idle.lastInputMs = loop.ElapsedMs();
    loop.Advance(6000);
    EXPECT_FALSE(state.LeaveState().InLeave);
    EXPECT_FALSE(state.Settings().SectionExists("Calculate"));
    ASSERT_EQ(ui.balloons.size(), 1u);
    EXPECT_NE(ui.balloons[0].second.find("待机(或休眠)"), std::string::npos);
    EXPECT_TRUE(ui.errors.empty());
}

TEST(MainStateLeave, AClockChangeComputesTheNextTickAfresh) {
    test::TempDir dir;
    test::WriteFile(dir.File("config.dll"),
                    "[Leave]\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\nColseSystemMode=0\r\n"
                    "UD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n");
    VirtualTime loop(45000.0);
    test::RecordingPower power;
    std::vector<std::int64_t> lockedAt;
    power.onLock = [&] { lockedAt.push_back(loop.ElapsedMs()); };
    test::ScriptedIdle idle(loop);
    test::RecordingUi ui;
    VirtualCountdownPrompt countdown(loop, idle);
    Platform platform;
    platform.power = &power;
    platform.idle = &idle;
    MainState state(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
    state.FormCreate();
    loop.Advance(10000);  // the tick waits for the idle time to pass a minute, at 60001
    // The idle time moved on by 40 s that the timers did not count.
    idle.lastInputMs = -40000;
    state.ClockChanged();
    loop.Advance(20000);
    EXPECT_EQ(lockedAt, std::vector<std::int64_t>{20001});
}

// A pause holds the leave state and the final action; the leave rules count
// idle from its end, its countdown ends as input ends it, and it is shown.
TEST(MainStateLeave, APauseHoldsTheLeaveStateAndIdleCountsFromItsEnd) {
    for (const bool canWatch : {false, true}) {
        SCOPED_TRACE(canWatch ? "the idle source watches returns" : "the idle source is asked");
        test::TempDir dir;
        const std::string settings =
            "[Leave]\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\nColseSystemMode=0\r\n"
            "UD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n";
        test::WriteFile(dir.File("config.dll"), settings);
        VirtualTime loop(45000.75);  // 18:00
        test::RecordingPower power;
        std::vector<std::int64_t> lockedAt;
        power.onLock = [&] { lockedAt.push_back(loop.ElapsedMs()); };
        test::ScriptedIdle idle(loop);
        idle.canWatch = canWatch;
        test::RecordingUi ui;
        VirtualCountdownPrompt countdown(loop, idle);
        Platform platform;
        platform.power = &power;
        platform.idle = &idle;
        auto state = std::make_unique<MainState>(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
        state->FormCreate();

        // An hour's pause from the start: nothing happens in it; the leave
        // state comes a minute after it, not at once.
        state->Pause(MainState::PauseLength::kOneHour);
        EXPECT_TRUE(state->View().paused);
        EXPECT_EQ(state->View().awakeReasons, "沃腾星：已暂停节能，至 19:00");
        loop.Advance(3600000);
        EXPECT_TRUE(lockedAt.empty());
        EXPECT_TRUE(countdown.History().empty());
        EXPECT_FALSE(state->View().paused);
        EXPECT_EQ(state->View().awakeReasons, "");
        loop.Advance(61000);
        EXPECT_EQ(lockedAt, std::vector<std::int64_t>{3660001});

        // A pause in the leave state ends it as the user's return does.
        state->Pause(MainState::PauseLength::kUntilResumed);
        loop.Advance(1000);
        EXPECT_FALSE(state->LeaveState().InLeave);
        EXPECT_EQ(state->View().awakeReasons, "沃腾星：已暂停节能，直到恢复");
        loop.Advance(24 * 3600000);
        EXPECT_EQ(lockedAt.size(), 1u) << "until resumed: the whole day";
        EXPECT_TRUE(countdown.History().empty());
        const std::int64_t resumedAt = loop.ElapsedMs();
        state->Resume();
        loop.Advance(61000);
        EXPECT_EQ(lockedAt, (std::vector<std::int64_t>{3660001, resumedAt + 60001}));

        // A pause chosen while the countdown shows ends it: no standby.
        countdown.onShown = [&](Countdown&) { state->Pause(MainState::PauseLength::kUntilTomorrow); };
        loop.Advance(60000);
        ASSERT_EQ(countdown.History().size(), 1u);
        EXPECT_TRUE(power.codes.empty());
        EXPECT_TRUE(state->View().paused);
        EXPECT_EQ(state->View().awakeReasons, "沃腾星：已暂停节能，至 3月17日 0:00");
        EXPECT_TRUE(ui.errors.empty());

        // Nothing of the pause is stored: the next start is not paused.
        EXPECT_EQ(test::ReadFile(dir.File("config.dll")).find("ause"), std::string::npos);
        state.reset();
        MainState next(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
        next.FormCreate();
        EXPECT_FALSE(next.View().paused);
        EXPECT_TRUE(next.AwakeReasons().empty());
    }
}

// Another program's idle block holds the leave state from when it is seen, and
// idle counts from its end; sleep and shutdown blocks are only shown.
TEST(MainStateLeave, AnotherProgramsIdleBlockHoldsTheLeaveStateUntilItEnds) {
    struct ScriptedInhibitors : Inhibitors {
        std::vector<Inhibitor> Blocking() override { return list; }
        void Watch(std::function<void()> changed) override { this->changed = std::move(changed); }
        std::vector<Inhibitor> list;
        std::function<void()> changed;
    };
    test::TempDir dir;
    test::WriteFile(dir.File("config.dll"),
                    "[Leave]\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\nColseSystemMode=0\r\n"
                    "UD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n");
    VirtualTime loop(45000.75);
    test::RecordingPower power;
    std::vector<std::int64_t> lockedAt;
    power.onLock = [&] { lockedAt.push_back(loop.ElapsedMs()); };
    test::ScriptedIdle idle(loop);
    test::RecordingUi ui;
    VirtualCountdownPrompt countdown(loop, idle);
    ScriptedInhibitors inhibitors;
    inhibitors.list = {{"mpv", "Playing video", true, false, false}, {"系统更新", "", false, true, true}};
    Platform platform;
    platform.power = &power;
    platform.idle = &idle;
    platform.inhibitors = &inhibitors;
    MainState state(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
    state.FormCreate();
    ASSERT_TRUE(inhibitors.changed) << "the state watches the list";
    EXPECT_EQ(state.View().awakeReasons, "mpv：阻止进入离开状态（Playing video）\n系统更新：阻止待机、休眠和关机");

    loop.Advance(600000);
    EXPECT_TRUE(lockedAt.empty());
    EXPECT_TRUE(countdown.History().empty());
    inhibitors.list = {};
    inhibitors.changed();
    EXPECT_EQ(state.View().awakeReasons, "");
    loop.Advance(61000);
    EXPECT_EQ(lockedAt, std::vector<std::int64_t>{660001}) << "a minute after the block ended";
}

// A full-screen window holds the leave state from when it is seen at the
// threshold; its end is seen within seconds, and idle counts from then.
TEST(MainStateLeave, AFullScreenWindowHoldsTheLeaveStateUntilItIsLeft) {
    struct ScriptedFullScreen : FullScreen {
        std::optional<std::string> FullScreenWindow() override { return title; }
        std::optional<std::string> title;
    };
    test::TempDir dir;
    test::WriteFile(dir.File("config.dll"),
                    "[Leave]\r\nLeaveTime=1\r\nCloseWindowsTime=2\r\nColseSystemMode=0\r\n"
                    "UD_LeaveTime=1\r\nUD_CloseWindowsTime=2\r\nUD_ColseSystemMode=0\r\n");
    VirtualTime loop(45000.75);
    test::RecordingPower power;
    std::vector<std::int64_t> lockedAt;
    power.onLock = [&] { lockedAt.push_back(loop.ElapsedMs()); };
    test::ScriptedIdle idle(loop);
    test::RecordingUi ui;
    VirtualCountdownPrompt countdown(loop, idle);
    ScriptedFullScreen screen;
    screen.title = "Presentation1.odp - LibreOffice Impress";
    Platform platform;
    platform.power = &power;
    platform.idle = &idle;
    platform.fullScreen = &screen;
    MainState state(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
    state.FormCreate();

    loop.Advance(600000);
    EXPECT_TRUE(lockedAt.empty());
    EXPECT_TRUE(countdown.History().empty());
    EXPECT_EQ(state.View().awakeReasons, "“Presentation1.odp - LibreOffice Impress”：全屏显示");
    screen.title.reset();
    loop.Advance(70000);
    ASSERT_EQ(lockedAt.size(), 1u);
    EXPECT_GT(lockedAt[0], 600000 + 60000) << "a minute after the window was left, not at once";
    EXPECT_LE(lockedAt[0], 600000 + 5000 + 60001) << "its end is seen within five seconds";
    EXPECT_EQ(state.View().awakeReasons, "");
    EXPECT_FALSE(state.TimerOf("TimerAwakePoll").Enabled()) << "nothing left to look at";
}

}  // namespace
}  // namespace volten
