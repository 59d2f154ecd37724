#include <gtest/gtest.h>

#include <vector>

#include "app/MainState.h"
#include "core/VirtualTime.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

namespace volten {
namespace {

struct FixedPowerStatus : PowerStatus {
    bool battery = false;
    bool IsBatteryPowered() override { return battery; }
};

struct MainFixture : ::testing::Test {
    test::TempDir dir;
    VirtualTime loop{EncodeDateTime({2026, 12, 12, 8, 0, 0, 0})};
    test::RecordingUi ui;
    FixedPowerStatus powerStatus;

    std::unique_ptr<MainState> Start() {
        Platform platform;
        platform.powerStatus = &powerStatus;
        auto state = std::make_unique<MainState>(MainPorts{loop, loop, ui, ui, ui, platform}, dir.Path());
        state->FormCreate();
        return state;
    }
    std::string File() { return test::ReadFile(dir.File("config.dll")); }
};

TEST_F(MainFixture, FirstStartWritesTheUserDefinedPlanAndShowsDefaults) {
    auto s = Start();
    EXPECT_EQ(File(), "[Leave]\r\nLeaveTime=10\r\nCloseWindowsTime=15\r\nColseSystemMode=0\r\nCloseMonitor=1\r\nCloseCDROM=1\r\n");
    EXPECT_EQ(s->view.lblCloseMonitor, "10");
    EXPECT_EQ(s->view.lblCloseWindows, "15");
    EXPECT_EQ(s->view.lblColseSystemMode, "待机");
    for (const auto* label : {&s->view.lblWatt, &s->view.lblMoney, &s->view.lblOil, &s->view.lblCO2})
        EXPECT_EQ(*label, "0.0000");
    EXPECT_EQ(s->view.checkedPlan, epUserDefined);
    EXPECT_EQ(s->plans.PlanIndex, epUserDefined);
    EXPECT_EQ(s->view.lblPower, "250");
    EXPECT_EQ(s->view.lblOptimizePower, "204");
    EXPECT_EQ(s->view.lblProlongLifePercent, "19.20");
    EXPECT_EQ(s->leave.ColseSystemMode, 0);
}

TEST_F(MainFixture, TimersExistWithTheirIntervalsAndInitialStates) {
    auto s = Start();
    struct Row {
        Timer* timer;
        int interval;
        bool enabled;
    } rows[] = {
        {s->TimerLeaveTask.get(), 1000, true},          {s->TimerSaveOptimizePower.get(), 60000, true},
        {s->TimerMonitorBrightness.get(), 600000, true},
        {&s->devices.KindTimer(CDROM), 300000, true},    {&s->devices.KindTimer(Floppy), 360000, true},
        {&s->devices.KindTimer(Modem), 480000, true},    {&s->devices.KindTimer(PCMCIA), 540000, true},
        {&s->devices.KindTimer(Infrared), 420000, true}, {&s->devices.KindTimer(Bluetooth), 660000, true},
        {s->TimerAD.get(), 10000, true},
        {s->TimerShowAD.get(), 10000, false},            {s->TimerUpdate.get(), 60000, true},
        {s->TimerCloseWindowCalculate.get(), 5000, false}, {s->TimerStandByWindowCalculate.get(), 5000, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.timer->Interval(), r.interval) << r.timer->Name();
        EXPECT_EQ(r.timer->Enabled(), r.enabled) << r.timer->Name();
    }
    loop.Advance(60000);
    EXPECT_EQ(s->TimerAD->Interval(), 600000);
    EXPECT_FALSE(s->TimerUpdate->Enabled());
}

TEST_F(MainFixture, ShutdownMarkerIsBookedFiveSecondsAfterStart) {
    const DateTime now = loop.Now();
    IniFile ini(dir.File("config.dll"));
    ini.WriteDateTime("Calculate", "CloseWindowTime", now - 8.0 / 24);
    ini.WriteDateTime("Calculate", "StandbyWindowTime", now - 9.0 / 24);
    ini.WriteFloat("Options", "TotalPower", 1.5);
    auto s = Start();
    EXPECT_FALSE(ini.SectionExists("Calculate"));  // both keys erased at once
    EXPECT_TRUE(s->TimerCloseWindowCalculate->Enabled());
    loop.Advance(4999);
    EXPECT_TRUE(ui.balloons.empty());
    loop.Advance(1);
    EXPECT_FALSE(s->TimerCloseWindowCalculate->Enabled());
    EXPECT_DOUBLE_EQ(s->savings.totalPower, 3.5);
    ASSERT_EQ(ui.balloons.size(), 1u);
    EXPECT_EQ(ui.balloons[0].first, "节能报告");
    EXPECT_EQ(ui.balloons[0].second, "通过关闭计算机，沃腾星软件为您：\r\n节省电能:2.0000度,节省电费:1.2000元");
    loop.Advance(55000);  // the minute store writes the new total
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "TotalPower", 0), 3.5);
    loop.Advance(60000);
    EXPECT_EQ(ui.balloons.size(), 1u);
}

TEST_F(MainFixture, StandbyMarkerAloneIsLeftForTheLeaveState) {
    IniFile ini(dir.File("config.dll"));
    ini.WriteDateTime("Calculate", "StandbyWindowTime", loop.Now() - 1);
    auto s = Start();
    EXPECT_TRUE(ini.ValueExists("Calculate", "StandbyWindowTime"));
    EXPECT_FALSE(s->TimerCloseWindowCalculate->Enabled());
}

TEST_F(MainFixture, LoadsStoredSettingsAndBatteryDefaults) {
    test::WriteFile(dir.File("config.dll"),
                    "[Options]\r\nTotalPower=1234.5\r\nrate=0.6\r\nNoTray=1\r\nwMonitor=30\r\n"
                    "[Monitor]\r\nBrightness=90\r\n"
                    "[Leave]\r\nLeaveTime=15\r\nCloseWindowsTime=60\r\nColseSystemMode=256\r\n"
                    "UnLeaveSoft=wmplayer.exe;realplay.exe\r\nNoSound=0\r\n");
    powerStatus.battery = true;
    auto s = Start();
    EXPECT_TRUE(s->NoTray);
    EXPECT_EQ(s->Brightness, 90);
    EXPECT_EQ(s->savings.batteryFlag, -1);
    EXPECT_EQ(s->savings.ratings.wCPU, 15);
    EXPECT_EQ(s->savings.ratings.wMonitor, 30);
    EXPECT_EQ(s->view.lblPower, "83");
    EXPECT_EQ(s->view.lblWatt, "1,234.5000");
    // Mode 256 is held as its low byte, 0: the "low" preset matches and stays checked as it is.
    EXPECT_EQ(s->leave.ColseSystemMode, 0);
    EXPECT_EQ(s->plans.PlanIndex, epLess);
    EXPECT_EQ(s->view.checkedPlan, epLess);
    EXPECT_EQ(s->leave.UnLeaveSoft, "wmplayer.exe;realplay.exe");
    EXPECT_FALSE(s->leave.NoSound);
    EXPECT_EQ(s->view.lblCloseMonitor, "15");
    EXPECT_EQ(s->view.lblCloseWindows, "60");
}

TEST_F(MainFixture, BestPlanIsAlreadyCheckedAndWritesNothing) {
    test::WriteFile(dir.File("config.dll"), "[Leave]\r\nLeaveTime=5\r\nCloseWindowsTime=15\r\nColseSystemMode=0\r\n");
    const std::string before = File();
    auto s = Start();
    EXPECT_EQ(s->plans.PlanIndex, epBest);
    EXPECT_EQ(File(), before);
}

TEST_F(MainFixture, CreditsSinceTheLastStoreSurviveTheEndOfTheProgram) {
    {
        auto s = Start();
        loop.Advance(60000);
        s->savings.CreditSaving(0.25);
        loop.Advance(30000);
        s->StoreSavingsOnExit();
    }
    auto s = Start();
    EXPECT_DOUBLE_EQ(s->savings.totalPower, 0.25);
}

TEST_F(MainFixture, ErrorsInTimerHandlersReachTheErrorBox) {
    auto s = Start();
    s->savings.CreditSaving(0.1);
    s->settings = IniFile(dir.File("gone/config.dll"));
    loop.Advance(60000);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "Unable to write to " + dir.File("gone/config.dll"));
    EXPECT_TRUE(s->savings.savingsDirty);
}

}  // namespace
}  // namespace volten
