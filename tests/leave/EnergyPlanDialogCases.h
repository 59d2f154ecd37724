#pragma once
// What the energy plan dialog shows and stores, whichever toolkit draws it:
// the Qt window's tests and the Win32 dialog's tests run these same cases,
// each driving its own controls by their captions as a user does.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "devices/DeviceKinds.h"
#include "leave/EnergyPlans.h"
#include "support/RecordingPower.h"
#include "support/ScriptedKinds.h"

namespace volten::test {

inline const char* const kEnergyPlanItems[] = {"高 -- 高效节能方案", "中 -- 中等节能方案", "低 -- 较低节能方案",
                                               "自 -- 用户自定义方案"};

// One thing the user does, or a look at the dialog between two of them.
struct PlanStep {
    enum Kind {
        Choose,     // picks plan from the list with the keyboard (Home: the first, End: the last)
        Click,      // clicks the check box or radio button captioned caption (a greyed one takes no click)
        ClearSpin,  // empties a spin box: the second (before the power action) when second, else the first
        Expect,     // the list shows plan, the spin boxes spin1 and spin2, the standby button checked
    } kind;
    int plan = -1;
    const char* caption = nullptr;
    bool second = false;
    int spin1 = -1, spin2 = -1;
};

// A check box as the dialog opens: greyed or not, ticked or not, and its tip.
struct PlanBoxSeen {
    const char* caption;
    bool enabled, ticked;
    DeviceUnavailable why;  // the tip says why a greyed box is greyed; None: no tip
};

struct EnergyPlanCase {
    enum Close { Ok, CloseWindow };
    const char* name;
    std::string stored;  // [Leave] keys of the settings file
    std::function<void(ScriptedKinds&, RecordingPower&)> setup;
    std::vector<PlanBoxSeen> boxes;  // as the dialog opens
    std::vector<PlanStep> steps;
    int shownPlan, endPlan;
    Close close;
    // [Leave] keys after the store; "(none)": not written.
    std::vector<std::pair<const char*, const char*>> keys;
};

inline const char* const kPlanMiddle =
    "LeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=0\r\nCloseMonitor=1\r\nCloseCDROM=1\r\n";

inline std::vector<EnergyPlanCase> EnergyPlanCases() {
    using S = PlanStep;
    const std::string middle = kPlanMiddle;
    return {
        {"middle plan opens on 中",
         middle,
         {},
         {},
         {},
         epMiddle,
         epMiddle,
         EnergyPlanCase::Ok,
         {{"LeaveTime", "10"}, {"CloseWindowsTime", "30"}, {"ColseSystemMode", "0"}, {"UD_LeaveTime", "(none)"}}},
        {"hibernate opens on 自 and stores the user-defined plan",
         "LeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=1\r\n",
         {},
         {},
         {},
         epUserDefined,
         epUserDefined,
         EnergyPlanCase::Ok,
         {{"ColseSystemMode", "1"},
          {"UD_LeaveTime", "10"},
          {"UD_CloseWindowsTime", "30"},
          {"UD_CloseMonitor", "1"},
          {"UD_CloseCDROM", "1"},
          {"UD_ColseSystemMode", "1"}}},
        {"999/999, hibernate, monitor and CD-ROM off open on 自",
         "LeaveTime=999\r\nCloseWindowsTime=999\r\nColseSystemMode=1\r\nCloseMonitor=0\r\nCloseCDROM=0\r\n",
         {},
         {},
         {},
         epUserDefined,
         epUserDefined,
         EnergyPlanCase::Ok,
         {{"LeaveTime", "999"}, {"CloseMonitor", "0"}, {"UD_CloseCDROM", "0"}}},
        {"高 then 休眠 ends on 自",
         middle,
         {},
         {},
         {{S::Choose, epBest}, {S::Expect, epBest, nullptr, false, 5, 15}, {S::Click, -1, "计算机进入休眠状态"}},
         epMiddle,
         epUserDefined,
         EnergyPlanCase::Ok,
         {{"LeaveTime", "5"},
          {"CloseWindowsTime", "15"},
          {"ColseSystemMode", "1"},
          {"UD_LeaveTime", "5"},
          {"UD_ColseSystemMode", "1"}}},
        {"自 with user values of a preset ends on the preset, no UD_ keys",
         middle + "UD_LeaveTime=5\r\nUD_CloseWindowsTime=15\r\nUD_ColseSystemMode=0\r\nUD_CloseMonitor=1\r\n"
                  "UD_CloseCDROM=1\r\n",
         {},
         {},
         {{S::Choose, epUserDefined}},
         epMiddle,
         epBest,
         EnergyPlanCase::Ok,
         {{"LeaveTime", "5"}, {"CloseWindowsTime", "15"}, {"ColseSystemMode", "0"}}},
        {"自 with user values of none writes all five UD_ keys",
         middle + "UD_LeaveTime=7\r\nUD_CloseWindowsTime=40\r\nUD_ColseSystemMode=2\r\nUD_CloseMonitor=0\r\n"
                  "UD_CloseCDROM=1\r\n",
         {},
         {},
         {{S::Choose, epUserDefined}, {S::Click, -1, "禁用光盘驱动器进行节能"}},
         epMiddle,
         epUserDefined,
         EnergyPlanCase::Ok,
         {{"LeaveTime", "7"},
          {"CloseWindowsTime", "40"},
          {"ColseSystemMode", "2"},
          {"CloseMonitor", "0"},
          {"CloseCDROM", "0"},
          {"UD_LeaveTime", "7"},
          {"UD_CloseWindowsTime", "40"},
          {"UD_CloseMonitor", "0"},
          {"UD_CloseCDROM", "0"},
          {"UD_ColseSystemMode", "2"}}},
        {"no Bluetooth, an infrared port not ours: greyed boxes still show and save their settings, and say why",
         middle + "CloseBluetooth=0\r\nCloseModem=0\r\n",
         [](ScriptedKinds& kinds, RecordingPower&) {
             kinds.states[Bluetooth].Present = false;
             kinds.states[Infrared].Why = DeviceUnavailable::NoRights;
         },
         {{"关闭蓝牙设备进行节能", false, false, DeviceUnavailable::NoDevice},
          {"关闭红外线设备进行节能", false, true, DeviceUnavailable::NoRights},
          {"禁用调制解调器进行节能", true, false, DeviceUnavailable::None}},
         {{S::Click, -1, "关闭蓝牙设备进行节能"}, {S::Click, -1, "关闭红外线设备进行节能"}},
         epMiddle,
         epMiddle,
         EnergyPlanCase::Ok,
         {{"CloseBluetooth", "0"}, {"CloseModem", "0"}, {"CloseFloppy", "1"}}},
        {"no hibernation: the greyed button still shows and saves mode 1",
         "LeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=1\r\n",
         [](ScriptedKinds&, RecordingPower& power) { power.hibernate = false; },
         {{"计算机进入休眠状态", false, true, DeviceUnavailable::None},
          {"计算机进入待机状态", true, false, DeviceUnavailable::None}},
         {},
         epUserDefined,
         epUserDefined,
         EnergyPlanCase::Ok,
         {{"ColseSystemMode", "1"}}},
        {"closing the window saves like 确定",
         middle,
         {},
         {},
         {{S::Click, -1, "强制关闭计算机"}, {S::Click, -1, "计算机自动静音进行节能"}},
         epMiddle,
         epUserDefined,
         EnergyPlanCase::CloseWindow,
         {{"ColseSystemMode", "3"}, {"NoSound", "0"}, {"UD_ColseSystemMode", "3"}, {"LeaveTime", "10"}}},
        {"a spin box left empty stores 0",
         middle,
         {},
         {},
         {{S::ClearSpin, -1, nullptr, true}},
         epMiddle,
         epUserDefined,
         EnergyPlanCase::Ok,
         {{"LeaveTime", "10"}, {"CloseWindowsTime", "0"}, {"UD_CloseWindowsTime", "0"}}},
        {"stored times outside 0..999 come into range",
         "LeaveTime=1500\r\nCloseWindowsTime=-5\r\n",
         {},
         {},
         {},
         epUserDefined,
         epUserDefined,
         EnergyPlanCase::Ok,
         {{"LeaveTime", "999"}, {"CloseWindowsTime", "0"}}},
    };
}

}  // namespace volten::test
