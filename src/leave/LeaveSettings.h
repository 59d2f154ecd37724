#pragma once
// The main window's copies of the [Leave] settings.
#include <cstdint>
#include <string>

namespace volten {

struct LeaveSettings {
    int LeaveTime = 10;         // minutes idle before the leave state; 0 = never
    int CloseWindowsTime = 15;  // minutes idle before the final power action; 0 = never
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
    int UD_LeaveTime = 10;
    int UD_CloseWindowsTime = 15;
    bool UD_CloseMonitor = true;
    bool UD_CloseCDROM = true;
    int UD_ColseSystemMode = 0;
};

// "待机", "休眠", "关机", "关机" for modes 0..3; empty for any other mode.
std::string ShutdownModeWord(int mode);

}  // namespace volten
