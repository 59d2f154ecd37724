/*
 * Matches leave settings to a preset plan and drives the main window's plan buttons. Check lets a
 * click handler run only when the checked plan actually changes. Each handler copies a preset's
 * times, or the user-defined plan's values, into the main window's [Leave] copy and shows the
 * times in the view. It then runs updateOptimizedPower_ and stores the five plan keys through
 * SaveLeavePlanKeys.
 */
#include "leave/EnergyPlans.h"

#include <string>

#include "hardware/ShutdownModes.h"

namespace volten {

int MatchEnergyPlan(int leaveTime, int closeWindowsTime, bool closeCDROM, bool closeMonitor, int mode) {
    // Any of the three differing from what every preset sets rules out all presets. For example,
    // times 10 and 30 with monitor and CD-ROM on and mode 0 give epMiddle, while times 10 and 60
    // give epUserDefined.
    if (!closeMonitor || !closeCDROM || mode != kPresetShutdownMode) return epUserDefined;
    for (int plan = epBest; plan <= epLess; ++plan) {
        const PlanPreset& preset = kPlanPresets[plan];
        if (leaveTime == preset.leaveTime && closeWindowsTime == preset.closeWindowsTime) return plan;
    }
    return epUserDefined;
}

EnergyPlans::EnergyPlans(LeaveSettings& leave, MainView& view, IniFile& settings,
                         std::function<void()> updateOptimizedPower)
    : leave_(leave), view_(view), settings_(settings), updateOptimizedPower_(std::move(updateOptimizedPower)) {}

void EnergyPlans::Check(int index) {
    if (index < epBest || index > epUserDefined) return;  // no plan's button: they stay as they are
    // Re-checking the checked plan runs no handler, so nothing is copied or saved.
    if (view_.checkedPlan == index) return;
    view_.checkedPlan = index;
    switch (index) {
        case epBest: rbBestClick(); break;
        case epMiddle: rbMiddleClick(); break;
        case epLess: rbLessClick(); break;
        // Only epUserDefined reaches here, given the range check above.
        default: rbUseDefinedClick(); break;
    }
}

void EnergyPlans::ShowEnergyPlan(int index) {
    Check(index);
    // The times come from leave_ after any handler has rewritten it, so a newly checked preset
    // shows its own times.
    ShowTimes(leave_.LeaveTime, leave_.CloseWindowsTime);
}

void EnergyPlans::ClickPlanButton(int index) { Check(index); }

void EnergyPlans::ShowTimes(int leaveTime, int closeWindowsTime) {
    view_.closeMonitorMinutes = leaveTime;
    view_.closeWindowsMinutes = closeWindowsTime;
    view_.Changed();
}

// The settings are saved only after leave_ holds all five preset values and updateOptimizedPower_
// has run.
void EnergyPlans::ApplyPreset(const PlanPreset& preset) {
    view_.settingsPanelInFront = false;
    ShowTimes(preset.leaveTime, preset.closeWindowsTime);
    leave_.LeaveTime = preset.leaveTime;
    leave_.CloseWindowsTime = preset.closeWindowsTime;
    leave_.ColseSystemMode = kPresetShutdownMode;
    leave_.CloseMonitor = true;
    leave_.CloseCDROM = true;
    view_.shutdownMode = kPresetShutdownMode;
    updateOptimizedPower_();
    SaveLeaveSettings();
}

void EnergyPlans::rbBestClick() {
    ApplyPreset(kPlanPresets[epBest]);
}
void EnergyPlans::rbMiddleClick() {
    ApplyPreset(kPlanPresets[epMiddle]);
}
void EnergyPlans::rbLessClick() {
    ApplyPreset(kPlanPresets[epLess]);
}

void EnergyPlans::rbUseDefinedClick() {
    view_.settingsPanelInFront = false;
    ShowTimes(leave_.UD_LeaveTime, leave_.UD_CloseWindowsTime);
    leave_.LeaveTime = leave_.UD_LeaveTime;
    leave_.CloseWindowsTime = leave_.UD_CloseWindowsTime;
    // The stored mode is an int, narrowed here to a byte, so 258 would become 2.
    leave_.ColseSystemMode = static_cast<std::uint8_t>(leave_.UD_ColseSystemMode);
    leave_.CloseMonitor = leave_.UD_CloseMonitor;
    leave_.CloseCDROM = leave_.UD_CloseCDROM;
    // A mode without a word leaves the word shown as it is.
    if (FindShutdownMode(leave_.ColseSystemMode)) view_.shutdownMode = leave_.ColseSystemMode;
    updateOptimizedPower_();
    SaveLeaveSettings();
}

void EnergyPlans::SaveLeaveSettings() {
    SaveLeavePlanKeys(settings_, leave_);
}

}  // namespace volten
