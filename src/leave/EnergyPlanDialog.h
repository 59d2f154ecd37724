#pragma once
// The energy plan dialog's rules, without the window: what its controls hold,
// how they are filled, the plan list that follows every change, and the store
// when the dialog closes. The window (TForm4) shows these values and passes
// the user's changes in; every change runs the plan matcher, whether the user
// or the dialog itself made it.
#include <array>
#include <functional>
#include <string>

#include "config/IniFile.h"
#include "core/Prompts.h"
#include "devices/DeviceKinds.h"
#include "hardware/PowerActions.h"
#include "leave/EnergyPlans.h"
#include "leave/LeaveSettings.h"

namespace volten {

// What the dialog reads and writes: the main window's copy of [Leave], the
// settings file, the device kinds found, the power actions the system allows,
// and where an error of the store is shown.
struct EnergyPlanPorts {
    LeaveSettings& leave;
    IniFile& settings;
    const DeviceKindControl& devices;
    PowerActions& power;
    Prompts& prompts;
};

// The dialog's check boxes, in the order of its group "离开时执行：".
enum PlanDialogBox : int {
    chbCloseMonitor = 0,
    chbCloseCDROM,
    chbCloseFloppy,
    chbCloseModem,
    chbClosePCMCIA,
    chbCloseInfrared,
    chbCloseBluetooth,
    chbNoSound,
    chRestoreLeave,
    chbLockSystem,
};
inline constexpr int kPlanDialogBoxCount = 10;

class EnergyPlanDialog {
public:
    static constexpr int kSpinMin = 0;
    static constexpr int kSpinMax = 999;

    // leave is the main window's copy of [Leave]: read when the dialog is
    // filled, written when it is confirmed, like the settings file.
    EnergyPlanDialog(LeaveSettings& leave, IniFile& settings, const DeviceKindControl& devices, PowerActions& power);

    // The controls' values; as designed until FormCreate fills them.
    int SpinEdit1 = kSpinMax;  // LeaveTime
    int SpinEdit2 = kSpinMax;  // CloseWindowsTime
    std::array<bool, kPlanDialogBoxCount> boxes{};
    std::array<bool, kPlanDialogBoxCount> boxEnabled{true, true, true, true, true, true, true, true, true, true};
    std::array<std::string, kPlanDialogBoxCount> boxTip{};  // why a greyed box is greyed
    int checkedMode = 1;  // the checked radio button: 0 rbStandby ... 3 rbForceColse; -1 none
    bool rbStandbyEnabled = true;
    bool rbSleepEnabled = true;
    int TntComboBox1 = epBest;  // the plan list's selected item
    std::string TntEdit1;       // UnLeaveSoft, UTF-8

    // Called after every change of the values above, so a window can show them.
    std::function<void()> changed;

    // Fills the controls from the main window's settings, in the dialog's order.
    void FormCreate();

    // The user's changes. The times are brought into 0 ... 999.
    void SetSpinEdit1(int value);
    void SetSpinEdit2(int value);
    void SetBox(PlanDialogBox box, bool ticked);
    void CheckMode(int mode);
    void SetTntEdit1(const std::string& text);
    // The user picks a plan from the list.
    void TntComboBox1Change(int plan);
    // A program picked with "浏览...": its file name (no folder) is appended.
    void AppendProgram(const std::string& fileName);

    // The plan matcher (SpinEdit1Change, SpinEdit2Change): the list follows
    // the controls.
    void SpinEdit1Change();
    void SpinEdit2Change();

    // The store, however the dialog closes: the settings file's [Leave] and
    // the main window's copy; the user-defined plan only when it is the plan
    // chosen. Answers the confirmed plan (the main window's PlanIndex).
    int btnOKClick();

private:
    void Changed();
    void SelectMatchingPlan();

    LeaveSettings& leave_;
    IniFile& settings_;
    const DeviceKindControl& devices_;
    PowerActions& power_;
};

}  // namespace volten
