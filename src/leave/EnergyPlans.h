#pragma once
// The three preset energy plans and the user-defined one, and the main window's
// plan buttons rbBest, rbMiddle, rbLess and rbUseDefined.
#include <array>
#include <functional>

#include "config/IniFile.h"
#include "core/MainView.h"
#include "leave/LeaveSettings.h"

namespace volten {

enum EnergyPlan : int { epBest = 0, epMiddle = 1, epLess = 2, epUserDefined = 3 };

// A preset plan's two times; every preset also switches the monitor and the
// CD-ROM drives off and ends in standby (kPresetShutdownMode).
struct PlanPreset {
    int leaveTime;
    int closeWindowsTime;
};
inline constexpr std::array<PlanPreset, 3> kPlanPresets{{{5, 15}, {10, 30}, {15, 60}}};  // epBest .. epLess
inline constexpr std::uint8_t kPresetShutdownMode = 0;

// The preset whose settings these are, or epUserDefined.
int MatchEnergyPlan(int leaveTime, int closeWindowsTime, bool closeCDROM, bool closeMonitor, int mode);

class EnergyPlans {
public:
    // updateOptimizedPower recomputes the optimized-power figures after a change.
    EnergyPlans(LeaveSettings& leave, MainView& view, IniFile& settings, std::function<void()> updateOptimizedPower);

    int PlanIndex = epBest;

    // Checks the plan's button as the program does: a button that was not
    // checked runs its click handler; an index of no plan leaves the buttons as
    // they are. Then shows the two times.
    void ShowEnergyPlan(int index);
    // A user's click on a plan button: nothing when it is checked already.
    void ClickPlanButton(int index);

    void rbBestClick();
    void rbMiddleClick();
    void rbLessClick();
    void rbUseDefinedClick();
    // The plan keys of [Leave] (SaveLeavePlanKeys).
    void SaveLeaveSettings();

private:
    void Check(int index);
    void ApplyPreset(const PlanPreset& preset);
    void ShowTimes(int leaveTime, int closeWindowsTime);

    LeaveSettings& leave_;
    MainView& view_;
    IniFile& settings_;
    std::function<void()> updateOptimizedPower_;
};

}  // namespace volten
