/*
 * Tests the energy plans. MatchEnergyPlan maps the five leave values to one of the three presets
 * or to the user-defined plan. EnergyPlans applies a clicked or shown plan to LeaveSettings and
 * MainView, writes the [Leave] keys to the settings file and calls its update callback. The
 * fixture tests drive it through ClickPlanButton or ShowEnergyPlan, then read the results back
 * from the view, the file and the callback count.
 */
#include <gtest/gtest.h>

#include "hardware/ShutdownModes.h"
#include "leave/EnergyPlans.h"
#include "support/TempDir.h"

namespace volten {
namespace {

// A preset matches only when all five values equal its own: 5/15, 10/30 or 15/60, with CD-ROM and
// monitor set and mode 0. Changing one field, e.g. mode 1 at 5/15, gives epUserDefined.
TEST(EnergyPlans, MatchNeedsAllFiveValues) {
    struct Case {
        int lt, ct;
        bool cdrom, monitor;
        int mode, plan;
    } cases[] = {
        {5, 15, true, true, 0, epBest},     {10, 30, true, true, 0, epMiddle},   {15, 60, true, true, 0, epLess},
        {10, 30, false, true, 0, epUserDefined}, {10, 30, true, false, 0, epUserDefined},
        {5, 15, true, true, 1, epUserDefined},   {5, 30, true, true, 0, epUserDefined},
        {10, 15, true, true, 1, epUserDefined},  {0, 0, true, true, 0, epUserDefined},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchEnergyPlan(c.lt, c.ct, c.cdrom, c.monitor, c.mode), c.plan) << c.lt << "/" << c.ct;
    }
}

struct PlansFixture : ::testing::Test {
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    LeaveSettings leave;
    MainView view;
    int optimizedUpdates = 0;
    // Counts the update callback's calls, so tests can check whether the change handler ran once
    // or not at all.
    EnergyPlans plans{leave, view, settings, [this] { ++optimizedUpdates; }};
};

TEST_F(PlansFixture, ClickingAPresetAppliesAndStoresItWithoutChangingPlanIndex) {
    // State set away from epLess's values, so the click must overwrite mode 2, CD-ROM off, the
    // shown mode and the panel in front.
    leave.ColseSystemMode = 2;
    leave.CloseCDROM = false;
    view.shutdownMode = 2;
    view.settingsPanelInFront = true;
    plans.PlanIndex = epBest;
    plans.ClickPlanButton(epLess);
    EXPECT_EQ(leave.LeaveTime, 15);
    EXPECT_EQ(leave.CloseWindowsTime, 60);
    EXPECT_EQ(leave.ColseSystemMode, 0);
    EXPECT_TRUE(leave.CloseCDROM);
    EXPECT_EQ(view.closeMonitorMinutes, 15);
    EXPECT_EQ(view.closeWindowsMinutes, 60);
    EXPECT_EQ(std::string(FindShutdownMode(view.shutdownMode)->word), "待机");
    EXPECT_FALSE(view.settingsPanelInFront);
    EXPECT_EQ(optimizedUpdates, 1);
    EXPECT_EQ(plans.PlanIndex, epBest);
    // The file holds exactly these five keys, in this order, with CRLF line ends.
    EXPECT_EQ(test::ReadFile(settings.Path()),
              "[Leave]\r\nLeaveTime=15\r\nCloseWindowsTime=60\r\nColseSystemMode=0\r\nCloseMonitor=1\r\nCloseCDROM=1\r\n");
}

TEST_F(PlansFixture, ClickingTheCheckedButtonDoesNothing) {
    view.checkedPlan = epBest;
    leave.LeaveTime = 7;
    // The button clicked is already checked, so the click changes nothing in leave, calls no
    // callback and writes no [Leave] section.
    plans.ClickPlanButton(epBest);
    EXPECT_EQ(leave.LeaveTime, 7);
    EXPECT_EQ(optimizedUpdates, 0);
    EXPECT_FALSE(settings.SectionExists("Leave"));
}

TEST_F(PlansFixture, UserDefinedPlanTakesTheStoredValues) {
    struct Case {
        int udMode;
        const char* word;
    } cases[] = {{0, "待机"}, {1, "休眠"}, {2, "关机"}, {3, "关机"}, {7, "previous"}};
    for (const auto& c : cases) {
        // The word shown before the click: one the case's own mode does not give.
        const int previous = c.udMode == 0 ? 1 : 0;
        // Reset on each pass, so every click of the user-defined button counts as a change.
        view.checkedPlan = epBest;
        view.shutdownMode = previous;
        leave.UD_LeaveTime = 20;
        leave.UD_CloseWindowsTime = 45;
        leave.UD_ColseSystemMode = c.udMode;
        leave.UD_CloseMonitor = false;
        leave.UD_CloseCDROM = false;
        plans.ClickPlanButton(epUserDefined);
        const std::string word = c.word == std::string("previous") ? FindShutdownMode(previous)->word : c.word;
        EXPECT_EQ(std::string(FindShutdownMode(view.shutdownMode)->word), word) << c.udMode;
        EXPECT_EQ(view.closeMonitorMinutes, 20);
        EXPECT_EQ(settings.ReadInteger("Leave", "ColseSystemMode", -1), c.udMode);
        EXPECT_EQ(settings.ReadInteger("Leave", "CloseWindowsTime", -1), 45);
        EXPECT_FALSE(settings.ReadBool("Leave", "CloseMonitor", true));
        EXPECT_FALSE(settings.ReadBool("Leave", "CloseCDROM", true));
    }
}

TEST_F(PlansFixture, ShowEnergyPlanRunsTheHandlerOnlyOnAChange) {
    view.checkedPlan = epBest;
    leave.LeaveTime = 10;
    leave.CloseWindowsTime = 30;
    // Showing the plan that is already checked refreshes the labels from leave but applies
    // nothing.
    plans.ShowEnergyPlan(epBest);
    EXPECT_EQ(optimizedUpdates, 0);
    EXPECT_EQ(view.closeMonitorMinutes, 10);  // the labels show the active times in any case
    plans.ShowEnergyPlan(epMiddle);
    EXPECT_EQ(optimizedUpdates, 1);
    EXPECT_EQ(view.checkedPlan, epMiddle);
    EXPECT_TRUE(settings.ValueExists("Leave", "LeaveTime"));
    // An index of no plan checks none: the checked button stays, nothing is applied.
    leave.LeaveTime = 12;
    // Negative indices and indices past the last plan are both tried; the labels still follow
    // LeaveTime 12.
    for (int index : {-1, 4, 9, 255}) {
        plans.ShowEnergyPlan(index);
        EXPECT_EQ(view.checkedPlan, epMiddle) << index;
        EXPECT_EQ(view.closeMonitorMinutes, 12) << index;
    }
    EXPECT_EQ(optimizedUpdates, 1);
}

}  // namespace
}  // namespace volten
