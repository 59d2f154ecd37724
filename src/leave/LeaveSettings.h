#pragma once
// The [Leave] section of the settings file: the leave state, the final action
// and the user-defined energy plan, with their defaults, and the one place
// that reads and writes them.
#include <cstdint>
#include <string>

#include "config/IniFile.h"

namespace volten {

// Members in the order of the keys in the file.
struct LeaveSettings {
    int LeaveTime = 10;                // minutes idle before the leave state; 0 = never
    int CloseWindowsTime = 15;         // minutes idle before the final power action; 0 = never
    std::uint8_t ColseSystemMode = 1;  // 0 standby, 1 hibernate, 2 safe shutdown, 3 forced shutdown
    bool CloseMonitor = true;
    bool CloseCDROM = true;
    bool CloseFloppy = true;
    bool CloseModem = true;
    bool ClosePCMCIA = true;
    bool CloseInfrared = true;
    bool CloseBluetooth = true;
    bool LockSystem = true;
    bool NoSound = true;
    bool RestoreLeave = true;
    std::string UnLeaveSoft;
    // Programs whose sound never holds the PC awake, ";"-separated as
    // UnLeaveSoft; set by hand in the file, never written by the program.
    std::string IgnoreSound;
    int UD_LeaveTime = 10;
    int UD_CloseWindowsTime = 15;
    bool UD_CloseMonitor = true;
    bool UD_CloseCDROM = true;
    int UD_ColseSystemMode = 0;
};

inline constexpr const char* kLeaveSection = "Leave";

// Every key of [Leave]; a missing or unreadable one keeps its default.
LeaveSettings LoadLeaveSettings(const IniFile& settings);
// The five keys a plan button stores, in this order: LeaveTime,
// CloseWindowsTime, ColseSystemMode, CloseMonitor, CloseCDROM.
void SaveLeavePlanKeys(IniFile& settings, const LeaveSettings& leave);
// The energy plan dialog's store, in this order: LeaveTime, CloseMonitor,
// CloseCDROM, LockSystem, NoSound, CloseFloppy, CloseModem, ClosePCMCIA,
// CloseInfrared, CloseBluetooth, RestoreLeave, CloseWindowsTime, UnLeaveSoft,
// ColseSystemMode. The UD_ keys are not among them.
void SaveLeaveSettings(IniFile& settings, const LeaveSettings& leave);
// The user-defined plan's five UD_ keys, stored only when that plan is chosen.
void SaveUserDefinedPlan(IniFile& settings, const LeaveSettings& leave);

}  // namespace volten
