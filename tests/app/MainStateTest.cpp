/*
 * Tests the main state's start, its timers and its bookkeeping of savings, with no network, on a
 * virtual clock. Each test builds the state through the fixture, which runs FormCreate, or builds
 * it by hand when it needs its own ports. The tests then advance virtual time so that the state's
 * timers fire, and check the view's label texts, the settings file config.dll, recorded balloons
 * and errors, and the gamma ramp. Replaces watches the settings folder with inotify, so a test can
 * tell how many atomic replaces a write made.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/MainState.h"
#include "app/MainViewText.h"
#include "core/VirtualTime.h"
#include "screen/Brightness.h"
#include "support/FixedPowerStatus.h"
#include "support/RecordingGamma.h"
#include "support/RecordingReminder.h"
#include "support/RecordingUi.h"
#include "support/ScriptedDevices.h"
#include "support/TempDir.h"

namespace volten {
namespace {

// The main window's label texts for the state's view.
MainViewText Text(const MainState& s) {
    // Converts the view's values to the label strings the window would show, using the state's
    // locale conventions.
    return MainViewText::Of(s.View(), s.Locale());
}

struct MainFixture : ::testing::Test {
    test::TempDir dir;
    VirtualTime loop{EncodeDateTime({2026, 12, 12, 8, 0, 0, 0})};
    test::RecordingUi ui;
    test::FixedPowerStatus powerStatus;
    test::RecordingGamma gamma;

    // Start writes no settings, so a test gets either the config.dll it wrote first or a first
    // start with no file.
    std::unique_ptr<MainState> Start() {
        Platform platform;
        platform.powerStatus = &powerStatus;
        platform.gamma = &gamma;
        auto state = std::make_unique<MainState>(MainPorts{loop, loop, ui, ui, ui, platform}, dir.Path());
        state->FormCreate();
        return state;
    }
    std::string File() { return test::ReadFile(dir.File("config.dll")); }
};

// Counts the replaces of one file in a folder: each atomic write renames a
// temporary file over it.
class Replaces {
public:
    // The folder is watched rather than the file, since each atomic write renames a new file over
    // the old one. The descriptor is nonblocking, so Take returns as soon as no events are
    // waiting.
    Replaces(const std::string& folder, std::string name) : name_(std::move(name)) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~Replaces() { ::close(fd_); }
    // The replaces since the last call; -1 when the folder cannot be watched.
    int Take() {
        if (fd_ < 0) return -1;
        int n = 0;
        // Aligned so that the cast to inotify_event below reads a properly aligned header.
        alignas(inotify_event) char buf[4096];
        ssize_t len;
        // On a nonblocking descriptor, read returns -1 once the queue is empty, and that ends the
        // loop.
        while ((len = ::read(fd_, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + len;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // Only renames onto the watched name count; writes to the temporary file, also
                // reported, add nothing. For example, one atomic write of config.dll adds exactly
                // 1.
                n += (e->mask & IN_MOVED_TO) && e->len && name_ == e->name;
                // Events vary in length: each is a fixed header followed by e->len bytes of name.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return n;
    }

private:
    int fd_ = -1;
    std::string name_;
};

TEST_F(MainFixture, FirstStartWritesTheUserDefinedPlanAndShowsDefaults) {
    auto s = Start();
    // The first start writes only the [Leave] section of the user-defined plan, in CRLF lines.
    EXPECT_EQ(
        File(),
        "[Leave]\r\nLeaveTime=10\r\nCloseWindowsTime=15\r\nColseSystemMode=0\r\nCloseMonitor=1\r\nCloseCDROM=1\r\n");
    EXPECT_EQ(Text(*s).lblCloseMonitor, "10");
    EXPECT_EQ(Text(*s).lblCloseWindows, "15");
    EXPECT_EQ(Text(*s).lblColseSystemMode, "待机");
    const MainViewText text = Text(*s);
    for (const auto* label : {&text.lblWatt, &text.lblMoney, &text.lblOil, &text.lblCO2}) EXPECT_EQ(*label, "0.0000");
    EXPECT_EQ(s->View().checkedPlan, epUserDefined);
    EXPECT_EQ(s->Plans().PlanIndex, epUserDefined);
    EXPECT_EQ(Text(*s).lblPower, "250");
    EXPECT_EQ(Text(*s).lblOptimizePower, "204");
    EXPECT_EQ(Text(*s).lblProlongLifePercent, "19.20");
    EXPECT_EQ(s->Leave().ColseSystemMode, 0);
}

TEST_F(MainFixture, TimersExistWithTheirIntervalsAndInitialStates) {
    auto s = Start();
    struct Row {
        const Timer* timer;
        int interval;
        bool enabled;
    } rows[] = {
        {&s->TimerOf("TimerLeaveTask"), 1000, true},
        {&s->TimerOf("TimerSaveOptimizePower"), 60000, false},  // until the total changes
        // The level stored is 128 (no dimming): it sleeps until a level below 100.
        {&s->TimerOf("TimerMonitorBrightness"), 600000, false},
        // No device of any kind here: each kind's timer is stopped at the start's scan.
        {&s->Devices().KindTimer(CDROM), 300000, false},
        {&s->Devices().KindTimer(Floppy), 360000, false},
        {&s->Devices().KindTimer(Modem), 480000, false},
        {&s->Devices().KindTimer(PCMCIA), 540000, false},
        {&s->Devices().KindTimer(Infrared), 420000, false},
        {&s->Devices().KindTimer(Bluetooth), 660000, false},
        {&s->TimerOf("TimerAD"), 10000, true},
        {&s->TimerOf("TimerShowAD"), 10000, false},
        {&s->TimerOf("TimerUpdate"), 60000, true},
        {&s->TimerOf("TimerCloseWindowCalculate"), 5000, false},
        {&s->TimerOf("TimerStandByWindowCalculate"), 5000, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.timer->Interval(), r.interval) << r.timer->Name();
        EXPECT_EQ(r.timer->Enabled(), r.enabled) << r.timer->Name();
    }
    // A minute in, TimerAD has gone over to its 600000 ms retry interval, and the one-shot
    // TimerUpdate has stopped.
    loop.Advance(60000);
    EXPECT_EQ(s->TimerOf("TimerAD").Interval(), 600000);
    EXPECT_FALSE(s->TimerOf("TimerUpdate").Enabled());
}

TEST_F(MainFixture, ShutdownMarkerIsBookedAndStoredFiveSecondsAfterStart) {
    const DateTime now = loop.Now();
    IniFile ini(dir.File("config.dll"));
    // Day fractions: the shutdown marker is 8 hours old and the standby marker 9 hours old.
    ini.WriteDateTime("Calculate", "CloseWindowTime", now - 8.0 / 24);
    ini.WriteDateTime("Calculate", "StandbyWindowTime", now - 9.0 / 24);
    ini.WriteFloat("Options", "TotalPower", 1.5);
    auto s = Start();
    // The marker stays on disk until its booking is stored, so a run that ends before then leaves
    // it for the next start.
    EXPECT_TRUE(ini.ValueExists("Calculate", "CloseWindowTime"));  // kept until its booking is stored
    EXPECT_TRUE(s->TimerOf("TimerCloseWindowCalculate").Enabled());
    loop.Advance(4999);
    EXPECT_TRUE(ui.balloons.empty());
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "TotalPower", 0), 1.5);
    // The watch begins only now, so the count covers only the write made by the booking at 5000
    // ms.
    Replaces replaces(dir.Path(), "config.dll");
    ASSERT_EQ(replaces.Take(), 0);
    loop.Advance(1);
    EXPECT_FALSE(s->TimerOf("TimerCloseWindowCalculate").Enabled());
    // 1.5 plus the credit of 2.0 for the shutdown gives 3.5. The balloon reports that credit, and
    // 1.2 for 2.0 units is a rate of 0.6.
    EXPECT_DOUBLE_EQ(s->Account().totalPower, 3.5);
    // The new total and the erased marker (both keys) in one replace of the
    // file: no moment on disk holds the one without the other.
    EXPECT_EQ(replaces.Take(), 1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "TotalPower", 0), 3.5);
    EXPECT_FALSE(ini.SectionExists("Calculate"));
    ASSERT_EQ(ui.balloons.size(), 1u);
    EXPECT_EQ(ui.balloons[0].first, "节能报告");
    EXPECT_EQ(ui.balloons[0].second, "通过关闭计算机，沃腾星软件为您：\r\n节省电能:2.0000度,节省电费:1.2000元");
    // Two more minutes bring no second balloon and no change to the total: the marker is booked
    // once.
    loop.Advance(120000);
    EXPECT_EQ(ui.balloons.size(), 1u);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "TotalPower", 0), 3.5);
}

TEST_F(MainFixture, ShutdownBookingSurvivesEveryEndOfTheProgram) {
    struct Case {
        const char* name;
        std::int64_t runMs;
        // A killed run is modelled by destroying the state without StoreSavingsOnExit.
        bool storesAtExit;  // false: killed, nothing more runs
    } cases[] = {
        {"ended at once", 0, true},
        {"ended in the first second", 900, true},
        {"killed in the first seconds", 3000, false},
        {"ended after the booking", 6000, true},
        {"killed after the booking", 6000, false},
    };
    for (const auto& c : cases) {
        // Each case starts again from a total of 1.5 and a marker 8 hours old, so each must end at
        // 3.5: the credit of 2.0 is counted exactly once, whether this run or the next one books
        // it.
        test::WriteFile(dir.File("config.dll"), "[Options]\r\nTotalPower=1.5\r\n");
        IniFile ini(dir.File("config.dll"));
        ini.WriteDateTime("Calculate", "CloseWindowTime", loop.Now() - 8.0 / 24);
        {
            auto s = Start();
            loop.Advance(c.runMs);
            if (c.storesAtExit) s->StoreSavingsOnExit();
        }
        // What is still marked is booked by the next start; nothing twice.
        auto next = Start();
        loop.Advance(6000);
        next->StoreSavingsOnExit();
        EXPECT_NEAR(ini.ReadFloat("Options", "TotalPower", 0), 3.5, 0.001) << c.name;
        EXPECT_FALSE(ini.SectionExists("Calculate")) << c.name;
    }
}

TEST_F(MainFixture, AMarkerWrittenSinceTheStartOutlivesTheStoreOfTheOldOne) {
    IniFile ini(dir.File("config.dll"));
    ini.WriteDateTime("Calculate", "CloseWindowTime", loop.Now() - 1.0 / 24);
    auto s = Start();
    // The booking's store is refused: the marker stays, the total waits in memory.
    std::filesystem::rename(dir.File("config.dll"), dir.File("config.away"));
    std::filesystem::create_directory(dir.File("config.dll"));
    loop.Advance(5000);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(s->Account().savingsDirty);
    std::filesystem::remove(dir.File("config.dll"));
    std::filesystem::rename(dir.File("config.away"), dir.File("config.dll"));
    EXPECT_TRUE(ini.ValueExists("Calculate", "CloseWindowTime"));
    // This run's own final action marks a new shutdown before the next store.
    loop.Advance(20000);
    ini.WriteDateTime("Calculate", "CloseWindowTime", loop.Now());
    const std::string fresh = ini.ReadString("Calculate", "CloseWindowTime", "");
    loop.Advance(40000);
    // By 65 s the minute store has written the waiting total, 0.25, which is one hour at the 250 W
    // the fresh start shows. Removing the marker did not touch the fresh one written at 25 s.
    EXPECT_NEAR(ini.ReadFloat("Options", "TotalPower", 0), 0.25, 0.001);
    EXPECT_EQ(ini.ReadString("Calculate", "CloseWindowTime", ""), fresh);
}

TEST_F(MainFixture, StartUpAddsTheIconBeforeTheScanAndRunsEveryStepPastAnError) {
    struct Case {
        const char* name;
        bool unwritable;  // config.dll a directory: the first start's plan write fails
    } cases[] = {{"writable settings", false}, {"unwritable settings", true}};
    for (const auto& c : cases) {
        // Each case has a data folder of its own, so the two cases share no settings or tasks.
        const std::string data = dir.File(c.unwritable ? "unwritable" : "writable");
        std::filesystem::create_directory(data);
        if (c.unwritable) std::filesystem::create_directory(data + "/config.dll");
        IniFile taskFile(data + "/Task.dat");
        SaveTaskRow(taskFile, "wake",
                    TaskRow{true, std::to_string(tkShowText), std::to_string(rmDaily),
                            DateTimeToStr(loop.Now() + 1.0 / 1440, LocaleConventions::ZhCn()), "起床", "0"});
        test::ScriptedDevices backend;
        backend.Add(CDROM, "/sys/devices/cdrom", false);
        test::RecordingReminder reminder;
        Platform platform;
        platform.powerStatus = &powerStatus;
        platform.devices = &backend;
        MainPorts ports{loop, loop, ui, ui, ui, platform};
        ports.reminder = &reminder;
        MainState s(ports, data);

        int listingsAtIcon = -1;
        std::string lblWattAtIcon;
        // The callback stands for adding the tray icon: it records how many device listings had
        // run, and the watt label, at the moment FormCreate calls it.
        const auto addTrayIcon = [&] {
            listingsAtIcon = backend.listings;
            lblWattAtIcon = Text(s).lblWatt;
        };
        // The unwritable case throws WriteError from FormCreate, yet the checks below show that
        // every later step still ran.
        if (c.unwritable)
            EXPECT_THROW(s.FormCreate(addTrayIcon), WriteError);
        else
            EXPECT_NO_THROW(s.FormCreate(addTrayIcon));
        EXPECT_EQ(listingsAtIcon, 0) << c.name << ": the icon comes before the device scan";
        EXPECT_EQ(lblWattAtIcon, "0.0000") << c.name << ": and after the settings";
        EXPECT_TRUE(s.Devices().State(CDROM).Present) << c.name;
        EXPECT_EQ(Text(s).lblPower, "250") << c.name;
        EXPECT_EQ(Text(s).lblOptimizePower, "204") << c.name;
        EXPECT_EQ(s.Tasks().TaskCount, 1) << c.name;
        loop.Advance(61000);
        EXPECT_EQ(reminder.shown, std::vector<std::string>{"起床"}) << c.name << ": the task fires";
    }
    // FormCreate throws its error and does not report it, so the recording UI collects none.
    EXPECT_TRUE(ui.errors.empty()) << "the window shows the error it is given";
}

TEST_F(MainFixture, StandbyMarkerAloneIsLeftForTheLeaveState) {
    IniFile ini(dir.File("config.dll"));
    // Standby marker only, one day old: the start books nothing, and the marker stays on disk.
    ini.WriteDateTime("Calculate", "StandbyWindowTime", loop.Now() - 1);
    auto s = Start();
    EXPECT_TRUE(ini.ValueExists("Calculate", "StandbyWindowTime"));
    EXPECT_FALSE(s->TimerOf("TimerCloseWindowCalculate").Enabled());
}

TEST_F(MainFixture, LoadsStoredSettingsAndBatteryDefaults) {
    test::WriteFile(dir.File("config.dll"),
                    "[Options]\r\nTotalPower=1234.5\r\nrate=0.6\r\nNoTray=1\r\nwMonitor=30\r\n"
                    "[Monitor]\r\nBrightness=90\r\n"
                    "[Leave]\r\nLeaveTime=15\r\nCloseWindowsTime=60\r\nColseSystemMode=256\r\n"
                    "UnLeaveSoft=wmplayer.exe;realplay.exe\r\nNoSound=0\r\n");
    // On battery, the CPU rating is 15 and the shown power falls to 83; wMonitor comes from the
    // file.
    powerStatus.battery = true;
    auto s = Start();
    EXPECT_TRUE(s->TrayHidden());
    EXPECT_EQ(s->Screen().Brightness, 90);
    EXPECT_EQ(s->Account().batteryFlag, -1);
    EXPECT_EQ(s->Account().ratings.wCPU, 15);
    EXPECT_EQ(s->Account().ratings.wMonitor, 30);
    EXPECT_EQ(Text(*s).lblPower, "83");
    EXPECT_EQ(Text(*s).lblWatt, "1,234.5000");
    // Mode 256 is held as its low byte, 0: the "low" preset matches and stays checked as it is.
    EXPECT_EQ(s->Leave().ColseSystemMode, 0);
    EXPECT_EQ(s->Plans().PlanIndex, epLess);
    EXPECT_EQ(s->View().checkedPlan, epLess);
    EXPECT_EQ(s->Leave().UnLeaveSoft, "wmplayer.exe;realplay.exe");
    EXPECT_FALSE(s->Leave().NoSound);
    // Leave times of 15 and 60 with mode 0 are the low preset's values, so that plan is the one
    // checked.
    EXPECT_EQ(Text(*s).lblCloseMonitor, "15");
    EXPECT_EQ(Text(*s).lblCloseWindows, "60");
}

TEST_F(MainFixture, BestPlanIsAlreadyCheckedAndWritesNothing) {
    // These values match the best preset, so no plan needs writing and the file stays byte for
    // byte as it was.
    test::WriteFile(dir.File("config.dll"), "[Leave]\r\nLeaveTime=5\r\nCloseWindowsTime=15\r\nColseSystemMode=0\r\n");
    const std::string before = File();
    auto s = Start();
    EXPECT_EQ(s->Plans().PlanIndex, epBest);
    EXPECT_EQ(File(), before);
}

TEST_F(MainFixture, CreditsSinceTheLastStoreSurviveTheEndOfTheProgram) {
    {
        auto s = Start();
        loop.Advance(60000);
        // An hour at 250 W: 0.25. It is stored at exit, at 90 s, before the minute store would run
        // at 120 s.
        s->Account().CreditTick(3600000, 250, SavingCause::kDevices);
        loop.Advance(30000);
        s->StoreSavingsOnExit();
    }
    auto s = Start();
    EXPECT_DOUBLE_EQ(s->Account().totalPower, 0.25);
    // The history holds the credit too, on its day and cause.
    const auto& days = s->Journal().Days();
    ASSERT_EQ(days.size(), 1u) << test::ReadFile(dir.File("Savings.journal"));
    EXPECT_NEAR(days.begin()->second[static_cast<int>(SavingCause::kDevices)], 0.25, 1e-9);
}

// The store wakes only with a change to store, on the minutes counted from the start.
TEST_F(MainFixture, TheMinuteStoreWakesOnlyForAChangeAndOnTheMinuteOfTheStart) {
    auto s = Start();
    const Timer& store = s->TimerOf("TimerSaveOptimizePower");
    // At 3.5 minutes with no change, the store timer is asleep. The change wakes it, and it fires
    // at 4 minutes, on the start's beat, not a full minute after the change.
    loop.Advance(3 * 60000 + 30000);
    EXPECT_FALSE(store.Enabled());
    s->Account().CreditTick(3600000, 250, SavingCause::kDevices);
    EXPECT_TRUE(store.Enabled());
    loop.Advance(29999);
    EXPECT_TRUE(s->Account().savingsDirty);
    loop.Advance(1);
    EXPECT_FALSE(s->Account().savingsDirty) << "stored at the fourth minute";
    EXPECT_NE(File().find("TotalPower=0.25\r\n"), std::string::npos) << File();
    EXPECT_FALSE(store.Enabled());
    // Two changes within a minute: one store, at the next minute.
    loop.Advance(10000);
    s->Account().CreditTick(3600000, 250, SavingCause::kDevices);
    loop.Advance(20000);
    s->Account().CreditTick(3600000, 250, SavingCause::kDevices);
    loop.Advance(29999);
    EXPECT_TRUE(s->Account().savingsDirty);
    loop.Advance(1);
    EXPECT_FALSE(s->Account().savingsDirty);
    EXPECT_NE(File().find("TotalPower=0.75\r\n"), std::string::npos) << File();
}

TEST_F(MainFixture, ErrorsInTimerHandlersReachTheErrorBox) {
    auto s = Start();
    s->Account().CreditTick(3600000, 100, SavingCause::kDevices);
    // The settings now point into a folder that does not exist, so the store at 60 s fails, and
    // the total stays dirty.
    s->Settings() = IniFile(dir.File("gone/config.dll"));
    loop.Advance(60000);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "Unable to write to " + dir.File("gone/config.dll"));
    EXPECT_TRUE(s->Account().savingsDirty);
    // The change is tried again a minute later.
    loop.Advance(60000);
    EXPECT_EQ(ui.errors.size(), 2u);
}

TEST_F(MainFixture, StoredBrightnessIsAppliedClampedAtStartAndDimLevelsAreCredited) {
    struct Case {
        const char* monitor;  // the [Monitor] section, or none
        bool battery;
        // The stored level is kept as read, while the level applied is clamped to the range 0 to
        // 256. Only levels below 100 earn credit.
        int brightness, applied;
        // The credit per 600 s tick is 2 W off battery or 1 W on battery, in kWh. For example, 600
        // × 2 / 3600000 is 0.000333, so two ticks show "0.0007".
        double kwhPerTick;
        const char* shownAfterTwoTicks;
    } cases[] = {
        {"", false, 128, 128, 0, "0.0000"},  // no key: neutral, nothing credited
        {"Brightness=99", false, 99, 99, 600.0 * 2 / 3600000, "0.0007"},
        {"Brightness=99", true, 99, 99, 600.0 * 1 / 3600000, "0.0003"},
        {"Brightness=100", false, 100, 100, 0, "0.0000"},
        {"Brightness=0", false, 0, 0, 600.0 * 2 / 3600000, "0.0007"},
        {"Brightness=-500", false, -500, 0, 600.0 * 2 / 3600000, "0.0007"},  // kept as stored, applied as 0
        {"Brightness=-128", false, -128, 0, 600.0 * 2 / 3600000, "0.0007"},  // would be a black screen
        {"Brightness=300", false, 300, 256, 0, "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitor);
        test::WriteFile(dir.File("config.dll"), std::string("[Monitor]\r\n") + c.monitor + "\r\n");
        powerStatus.battery = c.battery;
        gamma = test::RecordingGamma{};
        auto s = Start();
        EXPECT_EQ(s->Screen().Brightness, c.brightness);
        // The ramp is applied exactly once, at start, for every case.
        EXPECT_EQ(gamma.applied.size(), 1u);
        EXPECT_EQ(gamma.ramp, BrightnessRamp(c.applied));
        loop.Advance(599999);
        EXPECT_EQ(s->Account().totalPower, 0);
        loop.Advance(1);
        EXPECT_NEAR(s->Account().totalPower, c.kwhPerTick, 1e-12);
        loop.Advance(600000);
        EXPECT_NEAR(s->Account().totalPower, 2 * c.kwhPerTick, 1e-12);
        EXPECT_EQ(Text(*s).lblWatt, c.shownAfterTwoTicks);
        EXPECT_EQ(IniFile(dir.File("config.dll")).ReadString("Monitor", "Brightness", "none"),
                  c.monitor[0] ? std::string(c.monitor).substr(11) : "none")
            << "the stored level stays as it was";
    }
}

// The credit is for a screen really dimmed: with neither a backlight nor a
// gamma ramp the level changes nothing, and earns nothing.
TEST_F(MainFixture, NothingIsCreditedWhereNothingCanDimTheScreen) {
    test::WriteFile(dir.File("config.dll"), "[Monitor]\r\nBrightness=40\r\n");
    // With no gamma ramp to read and no backlight among the ports, dimming has no effect, so
    // levels of 40 and then 20 earn nothing.
    gamma.readable = false;
    auto s = Start();
    EXPECT_EQ(s->Screen().Brightness, 40);
    loop.Advance(1200000);
    EXPECT_EQ(s->Account().totalPower, 0);
    s->AfterBrightnessDialog(20);
    loop.Advance(600000);
    EXPECT_EQ(s->Account().totalPower, 0);
}

// The timer sleeps while the level earns nothing, and a level that earns
// again is credited on the ticks of the start's beat.
TEST_F(MainFixture, TheCreditFollowsTheLevelTheDialogStored) {
    auto s = Start();
    // At the stored level of 128 the timer sleeps. Setting 40 at 300 s wakes it, and the first
    // credit falls at 600 s, on the start's beat.
    loop.Advance(300000);
    EXPECT_EQ(s->Account().totalPower, 0);
    s->AfterBrightnessDialog(40);
    loop.Advance(299999);
    EXPECT_EQ(s->Account().totalPower, 0);
    loop.Advance(1);
    EXPECT_NEAR(s->Account().totalPower, 600.0 * 2 / 3600000, 1e-12);
    loop.Advance(600000);
    EXPECT_NEAR(s->Account().totalPower, 2 * 600.0 * 2 / 3600000, 1e-12) << "a whole period from the beat on";
    // Going to 110 and back to 40 within one beat gives no extra credit; the third credit comes at
    // 1800 s.
    s->AfterBrightnessDialog(110);
    s->AfterBrightnessDialog(40);
    loop.Advance(599999);
    EXPECT_NEAR(s->Account().totalPower, 2 * 600.0 * 2 / 3600000, 1e-12) << "still the same beat";
    loop.Advance(1);
    EXPECT_NEAR(s->Account().totalPower, 3 * 600.0 * 2 / 3600000, 1e-12);
    // Set at 110 through the tick at 2400 s, the level earns nothing. Back at 40, the level earns
    // the fourth credit at 3000 s: 4 × 0.000333, shown as "0.0013".
    s->AfterBrightnessDialog(110);
    loop.Advance(600000);
    s->AfterBrightnessDialog(40);
    loop.Advance(600000);
    EXPECT_NEAR(s->Account().totalPower, 4 * 600.0 * 2 / 3600000, 1e-12);
    EXPECT_EQ(Text(*s).lblWatt, "0.0013");
    // The minute store writes this credit like any other.
    loop.Advance(60000);
    EXPECT_NE(File().find("TotalPower=0.00133333"), std::string::npos) << "stored like every credit";
    s->AfterBrightnessDialog(100);
    EXPECT_FALSE(s->TimerOf("TimerMonitorBrightness").Enabled());
    loop.Advance(600000);
    EXPECT_NEAR(s->Account().totalPower, 4 * 600.0 * 2 / 3600000, 1e-12);
}

}  // namespace
}  // namespace volten
