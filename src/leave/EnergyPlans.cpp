#include "leave/EnergyPlans.h"

#include <string>

namespace volten {

std::string ShutdownModeWord(int mode) {
    switch (mode) {
        case 0: return "待机";
        case 1: return "休眠";
        case 2:
        case 3: return "关机";
        default: return {};
    }
}

int MatchEnergyPlan(int leaveTime, int closeWindowsTime, bool closeCDROM, bool closeMonitor, int mode) {
    const bool common = closeMonitor && closeCDROM && mode == 0;
    switch (leaveTime) {
        case 5: return common && closeWindowsTime == 15 ? epBest : epUserDefined;
        case 10: return common && closeWindowsTime == 30 ? epMiddle : epUserDefined;
        case 15: return common && closeWindowsTime == 60 ? epLess : epUserDefined;
        default: return epUserDefined;
    }
}

EnergyPlans::EnergyPlans(LeaveSettings& leave, MainView& view, IniFile& settings,
                         std::function<void()> updateOptimizedPower)
    : leave_(leave), view_(view), settings_(settings), updateOptimizedPower_(std::move(updateOptimizedPower)) {}

void EnergyPlans::Check(int index) {
    if (index < epBest || index > epUserDefined) return;  // no plan's button: they stay as they are
    if (view_.checkedPlan == index) return;
    view_.checkedPlan = index;
    switch (index) {
        case epBest: rbBestClick(); break;
        case epMiddle: rbMiddleClick(); break;
        case epLess: rbLessClick(); break;
        default: rbUseDefinedClick(); break;
    }
}

void EnergyPlans::ShowEnergyPlan(int index) {
    Check(index);
    ShowTimes(leave_.LeaveTime, leave_.CloseWindowsTime);
}

void EnergyPlans::ClickPlanButton(int index) { Check(index); }

void EnergyPlans::ShowTimes(int leaveTime, int closeWindowsTime) {
    view_.closeMonitorMinutes = leaveTime;
    view_.closeWindowsMinutes = closeWindowsTime;
    view_.Changed();
}

void EnergyPlans::ApplyPreset(int leaveTime, int closeWindowsTime) {
    view_.settingsPanelInFront = false;
    ShowTimes(leaveTime, closeWindowsTime);
    leave_.LeaveTime = leaveTime;
    leave_.CloseWindowsTime = closeWindowsTime;
    leave_.ColseSystemMode = 0;
    leave_.CloseMonitor = true;
    leave_.CloseCDROM = true;
    view_.shutdownMode = 0;
    updateOptimizedPower_();
    SaveLeaveSettings();
}

void EnergyPlans::rbBestClick() { ApplyPreset(5, 15); }
void EnergyPlans::rbMiddleClick() { ApplyPreset(10, 30); }
void EnergyPlans::rbLessClick() { ApplyPreset(15, 60); }

void EnergyPlans::rbUseDefinedClick() {
    view_.settingsPanelInFront = false;
    ShowTimes(leave_.UD_LeaveTime, leave_.UD_CloseWindowsTime);
    leave_.LeaveTime = leave_.UD_LeaveTime;
    leave_.CloseWindowsTime = leave_.UD_CloseWindowsTime;
    leave_.ColseSystemMode = static_cast<std::uint8_t>(leave_.UD_ColseSystemMode);
    leave_.CloseMonitor = leave_.UD_CloseMonitor;
    leave_.CloseCDROM = leave_.UD_CloseCDROM;
    // A mode without a word leaves the word shown as it is.
    if (!ShutdownModeWord(leave_.ColseSystemMode).empty()) view_.shutdownMode = leave_.ColseSystemMode;
    updateOptimizedPower_();
    SaveLeaveSettings();
}

void EnergyPlans::SaveLeaveSettings() {
    settings_.WriteInteger("Leave", "LeaveTime", leave_.LeaveTime);
    settings_.WriteInteger("Leave", "CloseWindowsTime", leave_.CloseWindowsTime);
    settings_.WriteInteger("Leave", "ColseSystemMode", leave_.ColseSystemMode);
    settings_.WriteBool("Leave", "CloseMonitor", leave_.CloseMonitor);
    settings_.WriteBool("Leave", "CloseCDROM", leave_.CloseCDROM);
}

}  // namespace volten
