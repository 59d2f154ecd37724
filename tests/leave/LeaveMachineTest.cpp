// The leave-state machine in virtual time, with doubles for the platform and
// the real countdown logic, savings and settings file. Every scenario plays the
// program's once-a-second tick; the countdown runs its own nested loop, during
// which the tick keeps firing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

#include "config/IniFile.h"
#include "core/VirtualTime.h"
#include "leave/LeaveMachine.h"
#include "leave/LeaveWakeups.h"
#include "support/ScriptedIdle.h"
#include "support/TempDir.h"
#include "tasks/VirtualCountdown.h"

namespace volten {
namespace {

constexpr double kKwhPerWs = 1.0 / 3600000.0;

struct Event {
    std::string what;
    std::int64_t ms;
    bool calculate;  // the settings file held a [Calculate] section at that moment
    int countdowns;  // countdown windows open at that moment
};

class Rig;

class Rig : public PowerActions,
            public Display,
            public Mixer,
            public Processes,
            public DeviceKindControl,
            public Prompts,
            public Balloons,
            public Inhibitors,
            public SessionLock {
public:
    // byDeadline: the tick is driven as the program drives it (LeaveWakeups, with
    // an idle source that reports returns, and with idleAlarm also the idle time
    // reaching a threshold); otherwise once a second.
    explicit Rig(bool byDeadline = false, bool idleAlarm = false)
        : settings(dir.File("config.dll")), savings(settings, loop, *this, view), idle(loop), countdown(loop, idle) {
        leave.ColseSystemMode = 0;
        // CD-ROM, PCMCIA, Bluetooth present; floppy and infrared absent; the modem
        // kept disabled by the user.
        kinds[CDROM].Present = kinds[Modem].Present = kinds[PCMCIA].Present = kinds[Bluetooth].Present = true;
        kinds[Modem].UserDisabled = true;
        static const char* names[] = {"CDROM", "Floppy", "Modem", "PCMCIA", "Infrared", "Bluetooth"};
        for (int k = 0; k < kDeviceKindCount; ++k) {
            kindNames[k] = names[k];
            kindTimers[k] = loop.CreateTimer(std::string("Timer") + names[k] + "Optimize", 300000, false, [] {});
        }
        countdown.onShown = [this](Countdown& w) {
            Log("countdown " + w.TntPanel1);
            if (onCountdown) onCountdown(w);
        };
        TimerStandByWindowCalculate = loop.CreateTimer("TimerStandByWindowCalculate", 5000, false, [this] {
            TimerStandByWindowCalculate->SetEnabled(false);
            savings.TimerStandByWindowCalculateTimer();
        });
        Platform platform;
        platform.power = this;
        platform.display = this;
        platform.mixer = this;
        platform.idle = &idle;
        platform.processes = this;
        platform.inhibitors = this;
        platform.sessionLock = this;
        machine = std::make_unique<LeaveMachine>(LeavePorts{loop, *this, countdown, platform, this, {}}, leave, flags,
                                                 savings, *TimerStandByWindowCalculate);
        if (!byDeadline) {
            TimerLeaveTask = loop.CreateTimer("TimerLeaveTask", 1000, true, [this] { machine->TimerLeaveTaskTimer(); });
            return;
        }
        idle.canWatch = true;
        idle.canWatchIdle = idleAlarm;
        TimerLeaveTask = loop.CreateTimer("TimerLeaveTask", 1000, true, [this] { wakeups->Tick(); });
        wakeups = std::make_unique<LeaveWakeups>(*machine, *TimerLeaveTask, idle);
    }

    // Runs fn at virtual time ms (from the start), even inside a countdown's loop.
    void At(std::int64_t ms, std::function<void()> fn) {
        auto t = loop.CreateTimer("script", static_cast<int>(ms - loop.ElapsedMs()), true, std::move(fn));
        t->SetSingleShot(true);
        scripts.push_back(std::move(t));
    }
    void UserInputAt(std::int64_t ms) {
        At(ms, [this] { idle.lastInputMs = loop.ElapsedMs(); });
    }
    void RunTo(std::int64_t ms) { loop.Advance(ms - loop.ElapsedMs()); }

    void Log(const std::string& what) {
        events.push_back({what, loop.ElapsedMs(), settings.SectionExists("Calculate"), countdown.OpenCount()});
    }
    std::vector<std::string> Whats(std::int64_t from = 0, std::int64_t to = INT64_MAX) const {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.ms >= from && e.ms <= to) out.push_back(e.what);
        return out;
    }
    std::optional<Event> First(const std::string& prefix) const {
        for (const Event& e : events)
            if (e.what.rfind(prefix, 0) == 0) return e;
        return std::nullopt;
    }
    int Count(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what.rfind(prefix, 0) == 0; }));
    }

    // PowerActions
    int ExecutePowerAction(int code) override {
        Log("power " + std::to_string(code));
        return powerResult;
    }
    bool CanStandby() override { return true; }
    bool CanHibernate() override { return true; }
    void LockComputer() override {
        Log("lock");
        if (onLock) onLock();
    }
    // Display
    void TurnMonitorOff() override { Log("monitor off"); }
    // Mixer
    bool GetMixerMute(std::uint8_t component) override {
        Log("get mute " + std::to_string(component));
        return muted;
    }
    void SetMixerMute(std::uint8_t component, bool m) override {
        Log(std::string(m ? "mute " : "unmute ") + std::to_string(component));
        muted = m;
    }
    // Inhibitors
    std::vector<Inhibitor> Blocking() override { return inhibitors; }
    std::vector<Inhibitor> inhibitors;

    // SessionLock: the event loop runs for lockWaitMs while it waits.
    bool WaitLocked(int timeoutMs) override {
        Log("wait locked " + std::to_string(timeoutMs));
        if (lockWaitMs) loop.Advance(lockWaitMs);
        return true;
    }
    void GuardSleeps(bool) override {}
    void WatchResume(std::function<void()>) override {}
    std::int64_t lockWaitMs = 0;

    // Processes
    std::vector<std::string> RunningExecutableNames() override {
        ++processListings;
        return processes;
    }
    // DeviceKindControl
    const DeviceKindState& State(DeviceKind kind) const override { return kinds[kind]; }
    bool SetDeviceKindState(DeviceKind kind, DeviceAction action) override {
        Log(std::string(action == DICS_DISABLE ? "disable " : "enable ") + kindNames[kind]);
        return kinds[kind].Present;
    }
    Timer& KindTimer(DeviceKind kind) override { return *kindTimers[kind]; }
    // Prompts
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        Log("box " + text);
        boxes.push_back({caption, style});
        return mb::kIdOk;
    }
    void ErrorBox(const std::string& text) override { Log("error " + text); }
    // Balloons
    // Logged up to the reason; the amounts are checked on the saved total.
    void ShowBalloon(const std::string& title, const std::string& text) override {
        Log("balloon " + title + " " + text.substr(0, text.find("，")));
    }

    test::TempDir dir;
    IniFile settings;
    VirtualTime loop{45000.0};
    MainView view;
    Savings savings;
    LeaveSettings leave;
    LeaveFlags flags;
    test::ScriptedIdle idle;
    VirtualCountdownPrompt countdown;
    std::function<void(Countdown&)> onCountdown;
    std::function<void()> onLock;
    std::unique_ptr<Timer> TimerStandByWindowCalculate;
    std::unique_ptr<LeaveMachine> machine;
    std::unique_ptr<Timer> TimerLeaveTask;
    std::unique_ptr<LeaveWakeups> wakeups;
    std::vector<std::unique_ptr<Timer>> scripts;

    std::vector<Event> events;
    int powerResult = 1;
    bool muted = false;
    std::vector<std::string> processes{"systemd", "Xorg", "bash"};
    int processListings = 0;
    DeviceKindState kinds[kDeviceKindCount];
    std::string kindNames[kDeviceKindCount];
    std::unique_ptr<Timer> kindTimers[kDeviceKindCount];
    struct Box {
        std::string caption;
        unsigned style;
    };
    std::vector<Box> boxes;
};

const std::string kMonitorReport = "balloon 节能报告 通过关闭显示器";
// One second either way: bookings count whole seconds between two day counts.
constexpr double kSecondTolerance = 1.01;

const std::vector<std::string> kEnterEvents = {
    "lock", "disable CDROM", "disable PCMCIA", "disable Bluetooth", "get mute 0", "mute 0", "monitor off",
};
const std::vector<std::string> kRestoreEvents = {
    "unmute 0", "enable CDROM", "enable Floppy", "enable PCMCIA", "enable Infrared", "enable Bluetooth",
};

TEST(LeaveMachine, DerivedPowers) {
    EXPECT_EQ(LeaveMachine::MonitorSavingPower(45), 40);
    EXPECT_EQ(LeaveMachine::MonitorSavingPower(12), 10);
    EXPECT_EQ(LeaveMachine::StandbyDraw(250), 12);
    EXPECT_EQ(LeaveMachine::HibernationDraw(250), 2);
    EXPECT_EQ(LeaveMachine::StandbyDraw(65), 3);
    EXPECT_EQ(LeaveMachine::HibernationDraw(65), 0);
}

TEST(LeaveMachine, EntersOnlyWhenIdleIsBeyondLeaveTime) {
    // Ticks come every 1000 ms from 0; with the last input at 0 the tick at 600000
    // sees exactly 600000 ms (not beyond), with the input at -1 it sees 600001.
    struct Case {
        std::int64_t lastInput;
        std::int64_t enteredAt;
    };
    for (const Case c : {Case{0, 601000}, Case{-1, 600000}}) {
        SCOPED_TRACE(c.lastInput);
        Rig rig;
        rig.idle.lastInputMs = c.lastInput;
        rig.RunTo(610000);
        ASSERT_TRUE(rig.First("lock"));
        EXPECT_EQ(rig.First("lock")->ms, c.enteredAt);
        EXPECT_EQ(rig.Whats(), kEnterEvents);
        EXPECT_TRUE(rig.flags.InLeave);
        EXPECT_TRUE(rig.flags.MonitorOff);
        EXPECT_DOUBLE_EQ(rig.flags.MonitorOffTime, rig.loop.Now() - (610000 - c.enteredAt) / kMsPerDay);
        // Disabled kinds' saving timers run; the others' do not.
        EXPECT_TRUE(rig.kindTimers[CDROM]->Enabled());
        EXPECT_TRUE(rig.kindTimers[Bluetooth]->Enabled());
        EXPECT_FALSE(rig.kindTimers[Floppy]->Enabled());
        EXPECT_FALSE(rig.kindTimers[Modem]->Enabled());
    }
}

TEST(LeaveMachine, TheRoadToStandby) {
    Rig rig;
    rig.RunTo(1000000);

    // The countdown at the first tick after 885000 ms, announced with the leave texts.
    ASSERT_EQ(rig.countdown.History().size(), 1u);
    const auto& shown = rig.countdown.History()[0];
    EXPECT_EQ(shown.shownAtMs, 886000);
    EXPECT_EQ(shown.request.caption, "沃腾星 - 进入离开状态");
    EXPECT_EQ(shown.request.heading, "离开执行(移动鼠标或按动键盘即可取消)：");
    EXPECT_EQ(shown.request.panelText, "计算机进入待机状态...");
    EXPECT_TRUE(shown.request.watchInput);
    EXPECT_EQ(shown.request.outerHeight, 170);
    EXPECT_EQ(shown.request.actionCode, paStandby);
    EXPECT_EQ(shown.closedAtMs, 901000);
    EXPECT_EQ(shown.result, paStandby);

    // While it was open the tick went on, opened no second window and did nothing.
    EXPECT_EQ(rig.Whats(886001, 900999), std::vector<std::string>{});
    // Then standby, once, with the marker already written and the monitor booked
    // quietly (no balloon at all): 300 s at 40 W.
    std::vector<std::string> expected = kEnterEvents;
    expected.push_back("countdown 计算机进入待机状态...");
    expected.push_back("wait locked 5000");
    expected.push_back("power 5");
    EXPECT_EQ(rig.Whats(), expected);
    const auto power = rig.First("power");
    EXPECT_EQ(power->ms, 901000);
    EXPECT_TRUE(power->calculate);
    EXPECT_EQ(power->countdowns, 0);
    EXPECT_NEAR(rig.savings.totalPower, 300 * 40 * kKwhPerWs, kSecondTolerance * 40 * kKwhPerWs);
    EXPECT_NEAR(rig.settings.ReadDateTime("Calculate", "StandbyWindowTime", 0), 45000.0 + 901000 / kMsPerDay,
                1.0 / 86400);
    EXPECT_TRUE(rig.flags.StandbyPending);
    EXPECT_TRUE(rig.flags.FinalStarted);
    EXPECT_TRUE(rig.flags.InLeave);
    EXPECT_EQ(rig.savings.standbyPower, 12);

    // After standby: the PC sleeps an hour; the user's first input ends the idle
    // period; 5 s later the sleep is booked at 250 - 12 W with its report.
    const double beforeSleep = rig.savings.totalPower;
    rig.loop.Jump(3600000);
    const std::int64_t back = rig.loop.ElapsedMs();
    rig.idle.lastInputMs = back;
    rig.RunTo(back + 10000);
    EXPECT_EQ(rig.Whats(back, back), kRestoreEvents);  // no monitor booking: the final action did it
    const auto balloon = rig.First("balloon");
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->ms, back + 5000);
    EXPECT_EQ(balloon->what, "balloon 节能报告 通过待机(或休眠)");
    const double seconds = (back + 5000 - 901000) / 1000.0;
    EXPECT_NEAR(rig.savings.totalPower - beforeSleep, seconds * 238 * kKwhPerWs, kSecondTolerance * 238 * kKwhPerWs);
    EXPECT_FALSE(rig.settings.SectionExists("Calculate"));
    EXPECT_FALSE(rig.flags.InLeave || rig.flags.FinalStarted || rig.flags.StandbyPending || rig.flags.MonitorOff);
    EXPECT_EQ(rig.Count("power"), 1);
}

TEST(LeaveMachine, InputDuringTheCountdownEndsEverythingInTheNestedTick) {
    // The tick at 891000 runs inside the countdown's loop before the window's own
    // input watch: it ends the leave state (no booking, FinalStarted is set),
    // clears FinalStarted and ends the window; the waiting run then finds the
    // window cancelled. Input at 890000 is 1000 ms old at 891000: the leave tick
    // sees the user back, the watch (which wants less than 1000 ms) does not, and
    // would let the countdown run out at 901000.
    for (const std::int64_t input : {890000, 890300}) {
        SCOPED_TRACE(input);
        Rig rig;
        // Arranged once the window is open, so that at 890000 the input comes
        // after the watch's reading of that instant.
        rig.onCountdown = [&](Countdown&) {
            if (rig.countdown.History().size() == 1) rig.UserInputAt(input);
        };
        rig.RunTo(905000);
        ASSERT_EQ(rig.countdown.History().size(), 1u);
        EXPECT_EQ(rig.countdown.History()[0].result, CountdownPrompt::kCancelled);
        EXPECT_EQ(rig.countdown.History()[0].closedAtMs, 891000);
        const auto restored = rig.First("unmute");
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->ms, 891000);
        EXPECT_EQ(restored->countdowns, 1);  // nested
        EXPECT_EQ(rig.Whats(891000, 891000), kRestoreEvents);
        EXPECT_EQ(rig.Count("power"), 0);
        EXPECT_EQ(rig.Count("balloon"), 0);
        EXPECT_EQ(rig.savings.totalPower, 0);
        EXPECT_FALSE(rig.settings.SectionExists("Calculate"));
        EXPECT_FALSE(rig.flags.InLeave || rig.flags.FinalStarted || rig.flags.MonitorOff);

        // A new idle period runs its whole course again: its countdown at the
        // first tick beyond 885000 ms of idleness, its standby 15 s later.
        rig.RunTo(891000 + 905000);
        EXPECT_EQ(rig.Count("lock"), 2);
        ASSERT_EQ(rig.countdown.History().size(), 2u);
        const std::int64_t shown = (input + 885000) / 1000 * 1000 + 1000;
        EXPECT_EQ(rig.countdown.History()[1].shownAtMs, shown);
        EXPECT_EQ(rig.Count("power 5"), 1);
        EXPECT_EQ(rig.First("power")->ms, shown + 15000);
    }
}

TEST(LeaveMachine, CancelledCountdownWaitsForTheUserAndRestoresWithoutBooking) {
    // Cancelled by its button while the user is still away: nothing is performed
    // and no marker written; no second countdown while the idleness goes on; the
    // next tick after the return restores without booking the monitor, because
    // FinalStarted is still set when the leave step runs.
    Rig rig;
    rig.onCountdown = [&](Countdown&) {
        rig.At(rig.loop.ElapsedMs() + 4300, [&] { rig.countdown.Current()->TntBitBtn1Click(); });
    };
    rig.RunTo(1500000);
    ASSERT_EQ(rig.countdown.History().size(), 1u);
    EXPECT_EQ(rig.countdown.History()[0].result, CountdownPrompt::kCancelled);
    EXPECT_EQ(rig.Count("power"), 0);
    EXPECT_FALSE(rig.settings.SectionExists("Calculate"));
    EXPECT_TRUE(rig.flags.FinalStarted);
    EXPECT_TRUE(rig.flags.InLeave);

    rig.UserInputAt(1500500);
    rig.RunTo(1510000);
    EXPECT_EQ(rig.Whats(1501000, 1501000), kRestoreEvents);
    EXPECT_EQ(rig.Count("balloon"), 0);
    EXPECT_EQ(rig.savings.totalPower, 0);
    EXPECT_FALSE(rig.flags.FinalStarted || rig.flags.InLeave || rig.flags.MonitorOff);
}

TEST(LeaveMachine, ReturnBeforeTheCountdownBooksTheMonitorAndRestores) {
    // The user's own mute is given back as it was found.
    for (bool userMute : {false, true}) {
        SCOPED_TRACE(userMute);
        Rig rig;
        rig.muted = userMute;
        rig.UserInputAt(700000);
        rig.RunTo(710000);
        std::vector<std::string> expected = {kMonitorReport,    userMute ? "mute 0" : "unmute 0",
                                             "enable CDROM",    "enable Floppy",
                                             "enable PCMCIA",   "enable Infrared",
                                             "enable Bluetooth"};
        EXPECT_EQ(rig.Whats(701000, 701000), expected);
        EXPECT_NEAR(rig.savings.totalPower, 100 * 40 * kKwhPerWs, kSecondTolerance * 40 * kKwhPerWs);
        EXPECT_EQ(rig.muted, userMute);
        for (DeviceKind k : {CDROM, PCMCIA, Bluetooth}) EXPECT_FALSE(rig.kindTimers[k]->Enabled());
        EXPECT_FALSE(rig.flags.InLeave || rig.flags.MonitorOff);
    }
}

TEST(LeaveMachine, SettingsOffLeaveThingsAlone) {
    struct Case {
        const char* name;
        std::function<void(LeaveSettings&)> set;
        std::vector<std::string> onEnter;
        std::vector<std::string> onReturn;
        bool mutedAfterReturn;
        bool cdromTimerAfterReturn;
        bool booked;
    };
    const std::string report = kMonitorReport;
    const std::vector<Case> cases = {
        {"RestoreLeave off: devices stay disabled, timers run, sound stays muted",
         [](LeaveSettings& s) { s.RestoreLeave = false; },
         kEnterEvents,
         {report},
         true,
         true,
         true},
        {"NoSound off: the mixer is never touched",
         [](LeaveSettings& s) { s.NoSound = false; },
         {"lock", "disable CDROM", "disable PCMCIA", "disable Bluetooth", "monitor off"},
         {report, "enable CDROM", "enable Floppy", "enable PCMCIA", "enable Infrared", "enable Bluetooth"},
         false,
         false,
         true},
        {"CloseMonitor off: nothing to book",
         [](LeaveSettings& s) { s.CloseMonitor = false; },
         {"lock", "disable CDROM", "disable PCMCIA", "disable Bluetooth", "get mute 0", "mute 0"},
         kRestoreEvents,
         false,
         false,
         false},
        {"LockSystem and device settings off",
         [](LeaveSettings& s) {
             s.LockSystem = false;
             s.CloseCDROM = s.CloseFloppy = s.CloseModem = s.ClosePCMCIA = s.CloseInfrared = s.CloseBluetooth = false;
         },
         {"get mute 0", "mute 0", "monitor off"},
         {report, "unmute 0"},
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.set(rig.leave);
        rig.UserInputAt(700000);
        rig.RunTo(710000);
        EXPECT_EQ(rig.Whats(601000, 601000), c.onEnter);
        EXPECT_EQ(rig.Whats(701000, 701000), c.onReturn);
        EXPECT_EQ(rig.muted, c.mutedAfterReturn);
        EXPECT_EQ(rig.kindTimers[CDROM]->Enabled(), c.cdromTimerAfterReturn);
        EXPECT_EQ(rig.savings.totalPower > 0, c.booked);
        EXPECT_FALSE(rig.flags.InLeave);
    }
}

TEST(LeaveMachine, ExclusionList) {
    struct Case {
        const char* list;
        bool excluded;
    };
    const Case cases[] = {
        {"wmplayer.exe;realplay.exe", true},
        {"WMPlayer.exe", true},
        {"player", true},
        {"realplay.exe;wmplayer", true},  // the item after the last separator counts
        {"", false},
        {";", false},
        {"realplay.exe;;", false},  // empty items never match
        {" wmplayer.exe", false},   // spaces are not trimmed
        {"wmplayer.exe ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Rig rig;
        rig.processes = {"systemd", "WMPLAYER.EXE", "bash"};
        rig.leave.UnLeaveSoft = c.list;
        EXPECT_EQ(rig.machine->IsUnLeaveSoftRunning(c.list), c.excluded);
        rig.RunTo(1200000);
        if (c.excluded) {
            EXPECT_EQ(rig.Whats(), std::vector<std::string>{});
            EXPECT_FALSE(rig.flags.InLeave || rig.flags.FinalStarted);
        } else {
            EXPECT_EQ(rig.First("lock")->ms, 601000);
            EXPECT_EQ(rig.Count("power 5"), 1);
        }
    }
}

TEST(LeaveMachine, OtherProgramsBlockInhibitorsHoldWhatTheyBlock) {
    struct Case {
        const char* name;
        Inhibitor inhibitor;
        int mode;
        bool locks;
        const char* power;  // the power action that ran, or nullptr
    };
    const Case cases[] = {
        {"idle: neither", {"mpv", "Playing video", true, false, false}, 0, false, nullptr},
        {"sleep: no standby", {"系统更新", "", false, true, false}, 0, true, nullptr},
        {"sleep: no hibernation", {"系统更新", "", false, true, false}, 1, true, nullptr},
        {"sleep: the shutdown goes ahead", {"系统更新", "", false, true, false}, 2, true, "power 3"},
        {"shutdown: no safe shutdown", {"apt", "", false, false, true}, 2, true, nullptr},
        {"shutdown: standby goes ahead", {"apt", "", false, false, true}, 0, true, "power 5"},
        {"shutdown: a forced one goes ahead", {"apt", "", false, false, true}, 3, true, "power 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.leave.ColseSystemMode = c.mode;
        rig.inhibitors = {c.inhibitor};
        rig.RunTo(1200000);
        EXPECT_EQ(rig.Count("lock"), c.locks ? 1 : 0);
        EXPECT_EQ(rig.Count("countdown"), c.power ? 1 : 0) << "no countdown for an action that cannot go ahead";
        if (c.power) {
            EXPECT_EQ(rig.Count(c.power), 1);
        }
        // The inhibitor gone: what it held back goes ahead.
        rig.inhibitors.clear();
        rig.RunTo(1210000);
        EXPECT_EQ(rig.Count("lock"), 1);
    }
}

// A block that comes while the countdown runs stops the action; once it ends
// the action is announced again and goes ahead.
TEST(LeaveMachine, ABlockDuringTheCountdownHoldsTheActionUntilItEnds) {
    Rig rig;
    rig.onCountdown = [&](Countdown&) {
        if (rig.countdown.History().size() == 1) rig.inhibitors = {{"系统更新", "", false, true, false}};
    };
    rig.RunTo(1000000);
    EXPECT_EQ(rig.Count("power"), 0);
    EXPECT_FALSE(rig.settings.SectionExists("Calculate"));
    EXPECT_EQ(rig.countdown.History().size(), 1u);
    rig.inhibitors.clear();
    rig.RunTo(1030000);
    ASSERT_EQ(rig.countdown.History().size(), 2u);
    EXPECT_EQ(rig.countdown.History()[1].shownAtMs, 1001000);
    EXPECT_EQ(rig.Count("power 5"), 1);
}

TEST(LeaveMachine, ExclusionAsksForAFreshProcessListEveryTime) {
    // The player ends at 700500: the next tick enters the leave state. Until then
    // each tick beyond a threshold listed the processes anew.
    Rig rig;
    rig.leave.UnLeaveSoft = "wmplayer.exe";
    rig.processes = {"bash", "wmplayer.exe"};
    rig.At(700500, [&] { rig.processes = {"bash"}; });
    rig.RunTo(700000);
    EXPECT_EQ(rig.processListings, 100);  // ticks 601000 ... 700000
    EXPECT_TRUE(rig.Whats().empty());
    rig.RunTo(710000);
    EXPECT_EQ(rig.First("lock")->ms, 701000);
}

TEST(LeaveMachine, ProcessListsOnlyWhereTheyCanChangeTheOutcome) {
    // Present: none. Away: one when entering and one when starting the countdown;
    // while the flags already decide, none. An empty list needs none at all.
    struct Case {
        const char* list;
        std::int64_t until;
        int listings;
    };
    const Case cases[] = {
        {"wmplayer.exe", 600000, 0}, {"wmplayer.exe", 885000, 1}, {"wmplayer.exe", 3600000, 2}, {"", 3600000, 0},
        {";;", 3600000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " until " + std::to_string(c.until));
        Rig rig;
        rig.leave.UnLeaveSoft = c.list;
        rig.RunTo(c.until);
        EXPECT_EQ(rig.processListings, c.listings);
        EXPECT_EQ(rig.Count("lock"), c.until > 600000 ? 1 : 0);
    }
}

TEST(LeaveMachine, FinalStepReadsTheIdleTimeAgainWhenTheLeaveStateChanged) {
    // Both thresholds pass while a player runs; it ends at 950500. At the next
    // tick the leave step enters the leave state, and the user comes back while the
    // session is being locked: the final step must see that and show no countdown.
    // On ticks where the leave step does nothing, one reading serves both steps.
    Rig rig;
    rig.leave.LeaveTime = 15;
    rig.leave.CloseWindowsTime = 15;
    rig.leave.UnLeaveSoft = "wmplayer";
    rig.processes = {"wmplayer"};
    rig.At(950500, [&] { rig.processes = {"bash"}; });
    rig.onLock = [&] { rig.idle.lastInputMs = rig.loop.ElapsedMs(); };
    rig.RunTo(950000);
    EXPECT_EQ(rig.idle.reads, 950);
    rig.RunTo(960000);
    ASSERT_TRUE(rig.First("lock"));
    EXPECT_EQ(rig.First("lock")->ms, 951000);
    EXPECT_TRUE(rig.countdown.History().empty());
    EXPECT_FALSE(rig.flags.FinalStarted);
}

TEST(LeaveMachine, ThresholdsSwitchedOff) {
    struct Case {
        const char* name;
        int leaveTime, closeTime, mode;
        int locks;
        std::size_t countdowns;
    };
    const Case cases[] = {
        // A standby without a leave state locks first.
        {"LeaveTime 0: no leave state, the countdown still comes", 0, 15, 0, 1, 1},
        {"CloseWindowsTime 0: no countdown ever", 10, 0, 0, 1, 0},
        {"mode outside 0..3: no countdown, no action", 10, 15, 7, 1, 0},
        {"equal times: the countdown comes first and the leave state never", 15, 15, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.leave.LeaveTime = c.leaveTime;
        rig.leave.CloseWindowsTime = c.closeTime;
        rig.leave.ColseSystemMode = static_cast<std::uint8_t>(c.mode);
        rig.RunTo(2 * 3600000);
        EXPECT_EQ(rig.Count("lock"), c.locks);
        EXPECT_EQ(rig.countdown.History().size(), c.countdowns);
        if (c.countdowns) {
            EXPECT_EQ(rig.countdown.History()[0].shownAtMs, 886000);
        }
        EXPECT_EQ(rig.Count("power"), static_cast<int>(c.countdowns));
        // A mode without an action still marks the final action as started.
        EXPECT_EQ(rig.flags.FinalStarted, c.closeTime != 0);
    }
}

TEST(LeaveMachine, LeaveTimeZeroEndsAnActiveLeaveState) {
    Rig rig;
    rig.At(650500, [&] { rig.leave.LeaveTime = 0; });
    rig.RunTo(660000);
    std::vector<std::string> expected = {kMonitorReport};
    expected.insert(expected.end(), kRestoreEvents.begin(), kRestoreEvents.end());
    EXPECT_EQ(rig.Whats(651000, 651000), expected);
    EXPECT_NEAR(rig.savings.totalPower, 50 * 40 * kKwhPerWs, kSecondTolerance * 40 * kKwhPerWs);
    EXPECT_FALSE(rig.flags.InLeave);
    EXPECT_EQ(rig.Count("lock"), 1);
}

TEST(LeaveMachine, FinalActionPerMode) {
    struct Case {
        int mode;
        bool restoreLeave;
        const char* text;
        int code;
        const char* marker;
        bool pending;
        int standbyPower;
        bool restoresFirst;
    };
    const Case cases[] = {
        {1, true, "计算机进入休眠状态...", paHibernate, "StandbyWindowTime", true, 2, false},
        {2, true, "安全关闭计算机...", paShutdown, "CloseWindowTime", false, 0, true},
        {3, true, "强制关闭计算机...", paForceShutdown, "CloseWindowTime", false, 0, true},
        {2, false, "安全关闭计算机...", paShutdown, "CloseWindowTime", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(c.restoreLeave ? " restore" : " no restore"));
        Rig rig;
        rig.leave.ColseSystemMode = static_cast<std::uint8_t>(c.mode);
        rig.leave.RestoreLeave = c.restoreLeave;
        rig.RunTo(905000);
        ASSERT_EQ(rig.countdown.History().size(), 1u);
        EXPECT_EQ(rig.countdown.History()[0].request.panelText, c.text);
        EXPECT_EQ(rig.countdown.History()[0].request.actionCode, c.code);
        // Restored with no marker yet, then the request with the marker written.
        std::vector<std::string> expected;
        if (c.restoresFirst) expected = kRestoreEvents;
        // A sleep waits for the lock the leave state asked for.
        if (c.code == paHibernate) expected = {"wait locked 5000"};
        expected.push_back("power " + std::to_string(c.code));
        EXPECT_EQ(rig.Whats(901000, 901000), expected);
        for (const Event& e : rig.events)
            if (e.ms == 901000) {
                EXPECT_EQ(e.calculate, e.what.rfind("power", 0) == 0) << e.what;
            }
        EXPECT_TRUE(rig.settings.ValueExists("Calculate", c.marker));
        EXPECT_EQ(rig.flags.StandbyPending, c.pending);
        EXPECT_EQ(rig.savings.standbyPower, c.standbyPower);
        EXPECT_NEAR(rig.savings.totalPower, 300 * 40 * kKwhPerWs, kSecondTolerance * 40 * kKwhPerWs);
        EXPECT_EQ(rig.Count("balloon"), 0);
        // The flags of the leave state are left as they were.
        EXPECT_TRUE(rig.flags.InLeave && rig.flags.MonitorOff);
    }
}

// With the lock rule on, a sleep goes ahead once the session reports itself
// locked (the leave state asked for the lock; without a leave state the sleep
// asks itself); input while it waits ends the idle period and the sleep with
// it. Without the rule nothing locks or waits.
TEST(LeaveMachine, WithTheLockRuleOnASleepWaitsUntilTheSessionIsLocked) {
    {
        Rig rig;
        rig.lockWaitMs = 2000;
        rig.RunTo(1000000);
        EXPECT_EQ(rig.Whats(901000, 901000), std::vector<std::string>{"wait locked 5000"});
        ASSERT_TRUE(rig.First("power"));
        EXPECT_EQ(rig.First("power")->ms, 903000) << "after the wait";
        EXPECT_EQ(rig.Count("power"), 1);
    }
    {
        Rig rig;
        rig.leave.LeaveTime = 0;
        rig.RunTo(1000000);
        EXPECT_EQ(rig.Whats(901000, 901000), (std::vector<std::string>{"lock", "wait locked 5000", "power 5"}));
    }
    {
        Rig rig;
        rig.lockWaitMs = 3000;
        rig.UserInputAt(902000);
        rig.RunTo(1000000);
        EXPECT_EQ(rig.Count("power"), 0) << "the user came back while the lock was awaited";
        EXPECT_FALSE(rig.flags.InLeave || rig.flags.FinalStarted || rig.flags.StandbyPending);
        EXPECT_FALSE(rig.settings.SectionExists("Calculate"));
    }
    {
        Rig rig;
        rig.leave.LockSystem = false;
        rig.lockWaitMs = 2000;
        rig.RunTo(1000000);
        EXPECT_EQ(rig.Count("lock"), 0);
        EXPECT_EQ(rig.Count("wait locked"), 0);
        EXPECT_EQ(rig.First("power")->ms, 901000);
    }
}

TEST(LeaveMachine, RefusedActionShowsItsBoxErasesTheMarkerAndWaitsForTheUser) {
    struct Case {
        int mode;
        const char* box;
        bool boxBeforeErase;
    };
    const Case cases[] = {
        {0, "box 沃腾星软件待机节能操作失败！", true},
        {1, "box 沃腾星软件休眠节能操作失败！", false},
        {2, "box 沃腾星软件安全关闭计算机节能操作失败！", false},
        {3, "box 沃腾星软件关闭计算机节能操作失败！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Rig rig;
        rig.leave.ColseSystemMode = static_cast<std::uint8_t>(c.mode);
        rig.powerResult = 0;
        rig.RunTo(2000000);
        const auto box = rig.First("box");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->what, c.box);
        EXPECT_EQ(box->ms, 901000);
        EXPECT_EQ(box->calculate, c.boxBeforeErase);
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(rig.boxes[0].caption, "错误");
        EXPECT_EQ(rig.boxes[0].style, mb::kTopMost | mb::kIconWarning);
        EXPECT_FALSE(rig.settings.SectionExists("Calculate"));
        EXPECT_FALSE(rig.flags.StandbyPending);
        EXPECT_EQ(rig.savings.standbyPower, 0);
        // No second countdown while the user stays away ...
        EXPECT_EQ(rig.countdown.History().size(), 1u);
        // ... but after a return and a new idle period there is one.
        rig.UserInputAt(2000500);
        rig.RunTo(2000500 + 890000);
        ASSERT_EQ(rig.countdown.History().size(), 2u);
        EXPECT_EQ(rig.countdown.History()[1].shownAtMs, 2001000 + 885000);
    }
}

// The program sleeps until something can be due; the one-second tick and the
// deadlines must take the same actions over the same user, programs and
// settings, each within a second of the other. Inputs and program changes come
// half a second after a whole second and settings changes a quarter after, so
// no input falls between the moment the deadline acts and the next whole
// second, where the one-second tick acts (either would be right there).
TEST(LeaveWakeups, DeadlinesActAsTheOneSecondTickDoesOverRandomTraces) {
    struct Step {
        std::int64_t ms;
        int what;  // 0 input, 1 excluded program starts or ends, 2 new leave times
        int a = 0, b = 0;
    };
    constexpr std::int64_t kSpan = 6 * 3600000LL;
    int powerActions = 0;
    // Each trace once with an excluded program that comes and goes, once without.
    for (unsigned trace = 2; trace <= 25; ++trace) {
        const unsigned seed = trace / 2;
        const bool withProgram = trace % 2 == 1;
        SCOPED_TRACE(testing::Message() << "seed " << seed << (withProgram ? " with" : " without") << " program");
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int leaveTimes[] = {0, 1, 2, 3, 10};
        const int closeTimes[] = {0, 1, 2, 4, 15};
        std::vector<Step> steps;
        for (std::int64_t t = 0;;) {
            // Busy spells of short gaps and long absences.
            t += pick(0, 1) ? pick(1, 30) * 1000LL : pick(60, 1500) * 1000LL;
            if (t >= kSpan) break;
            steps.push_back({t + 500, 0});
        }
        for (std::int64_t t = 0;;) {
            t += pick(5, 40) * 60000LL + pick(0, 59) * 1000LL;
            if (t >= kSpan) break;
            if (withProgram) steps.push_back({t + 500, 1});
        }
        for (std::int64_t t = 0;;) {
            t += pick(20, 90) * 60000LL + pick(0, 59) * 1000LL;
            if (t >= kSpan) break;
            steps.push_back({t + 250, 2, leaveTimes[pick(0, 4)], closeTimes[pick(0, 4)]});
        }
        const int mode = pick(0, 4) == 4 ? 7 : pick(0, 3);
        const bool restore = pick(0, 1);
        const int powerResult = pick(0, 2) ? 1 : 0;
        const int leaveTime = leaveTimes[pick(1, 4)];
        const int closeTime = closeTimes[pick(1, 4)];

        auto run = [&](bool byDeadline, bool idleAlarm = false) {
            auto rig = std::make_unique<Rig>(byDeadline, idleAlarm);
            Rig& r = *rig;
            r.leave.ColseSystemMode = static_cast<std::uint8_t>(mode);
            r.leave.RestoreLeave = restore;
            r.leave.UnLeaveSoft = "player.exe";
            r.leave.LeaveTime = leaveTime;
            r.leave.CloseWindowsTime = closeTime;
            r.powerResult = powerResult;
            for (const Step& st : steps) {
                r.At(st.ms, [&r, st] {
                    if (st.what == 0) {
                        r.idle.Input();
                    } else if (st.what == 1) {
                        if (r.processes.size() > 3)
                            r.processes.pop_back();
                        else
                            r.processes.push_back("player.exe");
                    } else {
                        r.leave.LeaveTime = st.a;
                        r.leave.CloseWindowsTime = st.b;
                        if (r.wakeups) r.wakeups->SettingsChanged();
                    }
                });
            }
            r.RunTo(kSpan);
            return rig;
        };
        const auto bySecond = run(false);
        const auto byDeadline = run(true);
        const auto byAlarm = run(true, true);

        powerActions += bySecond->Count("power");
        for (const Rig* other : {byDeadline.get(), byAlarm.get()}) {
            SCOPED_TRACE(other == byAlarm.get() ? "idle alarm" : "deadline timer");
            ASSERT_EQ(other->Whats(), bySecond->Whats());
            for (size_t i = 0; i < bySecond->events.size(); ++i) {
                const std::int64_t late = bySecond->events[i].ms - other->events[i].ms;
                EXPECT_LE(std::abs(late), 1000) << i << " " << bySecond->events[i].what << " at "
                                                << bySecond->events[i].ms << " vs " << other->events[i].ms;
            }
        }
        // Without a program to watch, the deadlines asked for the idle time far
        // less often than once a second (a watched program is asked for as
        // often), and an idle source that reports the thresholds less often still.
        if (!withProgram) {
            EXPECT_LT(byDeadline->idle.reads * 20, bySecond->idle.reads);
            EXPECT_LT(byAlarm->idle.reads, byDeadline->idle.reads);
        }
    }
    EXPECT_GT(powerActions, 0);
}

}  // namespace
}  // namespace volten
