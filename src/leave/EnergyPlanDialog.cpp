#include "leave/EnergyPlanDialog.h"

#include <algorithm>

#include "hardware/ShutdownModes.h"

namespace volten {
namespace {

int ClampMinutes(int value) {
    return std::clamp(value, EnergyPlanDialog::kSpinMin, EnergyPlanDialog::kSpinMax);
}

// The device box of each device kind, in the kinds' order.
constexpr std::array<PlanDialogBox, kDeviceKindCount> kKindBoxes{chbCloseCDROM,  chbCloseFloppy,   chbCloseModem,
                                                                 chbClosePCMCIA, chbCloseInfrared, chbCloseBluetooth};

}  // namespace

EnergyPlanDialog::EnergyPlanDialog(LeaveSettings& leave, IniFile& settings, const DeviceKindControl& devices,
                                   PowerActions& power)
    : leave_(leave), settings_(settings), devices_(devices), power_(power) {}

void EnergyPlanDialog::Changed() {
    if (changed) changed();
}

void EnergyPlanDialog::SelectMatchingPlan() {
    // A mode of no radio button (-1) is no standby: the plan is the user's.
    TntComboBox1 = MatchEnergyPlan(SpinEdit1, SpinEdit2, boxes[chbCloseCDROM], boxes[chbCloseMonitor], checkedMode);
}

void EnergyPlanDialog::SpinEdit1Change() {
    SelectMatchingPlan();
    Changed();
}

void EnergyPlanDialog::SpinEdit2Change() {
    SelectMatchingPlan();
    Changed();
}

void EnergyPlanDialog::FormCreate() {
    rbStandbyEnabled = power_.CanStandby();
    rbSleepEnabled = power_.CanHibernate();

    SetSpinEdit1(leave_.LeaveTime);

    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        // A kind found but not this user's to switch is greyed as well: its box
        // would change nothing.
        const DeviceKindState& state = devices_.State(static_cast<DeviceKind>(kind));
        DeviceUnavailable why = state.Why;
        if (state.Present && why != DeviceUnavailable::NoRights) why = DeviceUnavailable::None;
        if (!state.Present && why == DeviceUnavailable::None) why = DeviceUnavailable::NoDevice;
        boxEnabled[kKindBoxes[kind]] = why == DeviceUnavailable::None;
        boxTip[kKindBoxes[kind]] = GreyedBoxTip(why);
    }

    // A greyed box is ticked from its setting all the same.
    const std::pair<PlanDialogBox, bool> ticks[] = {
        {chbCloseMonitor, leave_.CloseMonitor},     {chbCloseCDROM, leave_.CloseCDROM},
        {chbLockSystem, leave_.LockSystem},         {chbNoSound, leave_.NoSound},
        {chbCloseFloppy, leave_.CloseFloppy},       {chbCloseModem, leave_.CloseModem},
        {chbClosePCMCIA, leave_.ClosePCMCIA},       {chbCloseInfrared, leave_.CloseInfrared},
        {chbCloseBluetooth, leave_.CloseBluetooth}, {chRestoreLeave, leave_.RestoreLeave},
    };
    for (const auto& [box, ticked] : ticks) SetBox(box, ticked);

    SetSpinEdit2(leave_.CloseWindowsTime);
    SetTntEdit1(leave_.UnLeaveSoft);
    // A mode outside 0..3 checks no button; a greyed one is checked all the same.
    CheckMode(FindShutdownMode(leave_.ColseSystemMode) ? leave_.ColseSystemMode : -1);
    SpinEdit1Change();
}

void EnergyPlanDialog::SetSpinEdit1(int value) {
    SpinEdit1 = ClampMinutes(value);
    SpinEdit1Change();
}

void EnergyPlanDialog::SetSpinEdit2(int value) {
    SpinEdit2 = ClampMinutes(value);
    SpinEdit2Change();
}

void EnergyPlanDialog::SetBox(PlanDialogBox box, bool ticked) {
    boxes[box] = ticked;
    // Only the monitor and CD-ROM boxes belong to a plan; the matcher gives
    // the same answer after the others.
    SpinEdit1Change();
}

void EnergyPlanDialog::CheckMode(int mode) {
    checkedMode = FindShutdownMode(mode) ? mode : -1;
    SpinEdit1Change();
}

void EnergyPlanDialog::SetTntEdit1(const std::string& text) {
    TntEdit1 = text;
    Changed();
}

void EnergyPlanDialog::TntComboBox1Change(int plan) {
    if (plan < epBest || plan > epUserDefined) return;
    TntComboBox1 = plan;
    if (plan != epUserDefined) {
        const PlanPreset& preset = kPlanPresets[plan];
        SetSpinEdit1(preset.leaveTime);
        SetSpinEdit2(preset.closeWindowsTime);
        SetBox(chbCloseMonitor, true);
        SetBox(chbCloseCDROM, true);
        CheckMode(kPresetShutdownMode);
    } else {
        SetSpinEdit1(leave_.UD_LeaveTime);
        SetSpinEdit2(leave_.UD_CloseWindowsTime);
        SetBox(chbCloseMonitor, leave_.UD_CloseMonitor);
        SetBox(chbCloseCDROM, leave_.UD_CloseCDROM);
        CheckMode(leave_.UD_ColseSystemMode);
    }
    // Even when no value changed, the list ends on the plan the values match.
    SpinEdit1Change();
}

void EnergyPlanDialog::AppendProgram(const std::string& fileName) {
    if (fileName.empty()) return;
    SetTntEdit1(TntEdit1.empty() ? fileName : TntEdit1 + ";" + fileName);
}

int EnergyPlanDialog::btnOKClick() {
    LeaveSettings next = leave_;
    next.LeaveTime = SpinEdit1;
    next.CloseWindowsTime = SpinEdit2;
    next.CloseMonitor = boxes[chbCloseMonitor];
    next.CloseCDROM = boxes[chbCloseCDROM];
    next.LockSystem = boxes[chbLockSystem];
    next.NoSound = boxes[chbNoSound];
    next.CloseFloppy = boxes[chbCloseFloppy];
    next.CloseModem = boxes[chbCloseModem];
    next.ClosePCMCIA = boxes[chbClosePCMCIA];
    next.CloseInfrared = boxes[chbCloseInfrared];
    next.CloseBluetooth = boxes[chbCloseBluetooth];
    next.RestoreLeave = boxes[chRestoreLeave];
    // No button checked counts as the last one, forced shutdown.
    next.ColseSystemMode = static_cast<std::uint8_t>(checkedMode >= 0 ? checkedMode : 3);
    next.UnLeaveSoft = TntEdit1;
    SaveLeaveSettings(settings_, next);

    // The main window's copy; its mode word follows in its refresh.
    const LeaveSettings before = leave_;
    leave_ = next;
    leave_.UnLeaveSoft = before.UnLeaveSoft;  // copied last, after the user-defined plan
    const int plan = TntComboBox1;
    if (plan == epUserDefined) {
        next.UD_LeaveTime = next.LeaveTime;
        next.UD_CloseWindowsTime = next.CloseWindowsTime;
        next.UD_CloseMonitor = next.CloseMonitor;
        next.UD_CloseCDROM = next.CloseCDROM;
        next.UD_ColseSystemMode = next.ColseSystemMode;
        SaveUserDefinedPlan(settings_, next);
    }
    leave_ = next;
    return plan;
}

}  // namespace volten
