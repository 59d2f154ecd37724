/*
 * Reads the [Leave] section into a LeaveSettings and writes it back as three key sets. A missing
 * key on load takes the value a default-constructed LeaveSettings holds. SaveLeavePlanKeys writes
 * the five keys a plan changes in one batch. SaveLeaveSettings writes the dialog's full store key
 * by key. SaveUserDefinedPlan writes the five UD_ keys that rbUseDefinedClick later copies into
 * the active keys.
 */
#include "leave/LeaveSettings.h"

namespace volten {

LeaveSettings LoadLeaveSettings(const IniFile& settings) {
    // d exists only to supply defaults, so each default lives in the struct's initializers and not
    // here.
    const LeaveSettings d;
    LeaveSettings s;
    const auto integer = [&](const char* key, int def) { return settings.ReadInteger(kLeaveSection, key, def); };
    const auto boolean = [&](const char* key, bool def) { return settings.ReadBool(kLeaveSection, key, def); };
    s.LeaveTime = integer("LeaveTime", d.LeaveTime);
    s.CloseWindowsTime = integer("CloseWindowsTime", d.CloseWindowsTime);
    // Only the low byte is kept: 260 reads as 4 and -1 as 255.
    s.ColseSystemMode = static_cast<std::uint8_t>(integer("ColseSystemMode", d.ColseSystemMode) & 0xFF);
    s.CloseMonitor = boolean("CloseMonitor", d.CloseMonitor);
    s.CloseCDROM = boolean("CloseCDROM", d.CloseCDROM);
    s.CloseFloppy = boolean("CloseFloppy", d.CloseFloppy);
    s.CloseModem = boolean("CloseModem", d.CloseModem);
    s.ClosePCMCIA = boolean("ClosePCMCIA", d.ClosePCMCIA);
    s.CloseInfrared = boolean("CloseInfrared", d.CloseInfrared);
    s.CloseBluetooth = boolean("CloseBluetooth", d.CloseBluetooth);
    s.LockSystem = boolean("LockSystem", d.LockSystem);
    s.NoSound = boolean("NoSound", d.NoSound);
    s.RestoreLeave = boolean("RestoreLeave", d.RestoreLeave);
    s.UnLeaveSoft = settings.ReadString(kLeaveSection, "UnLeaveSoft", d.UnLeaveSoft);
    s.IgnoreSound = settings.ReadString(kLeaveSection, "IgnoreSound", d.IgnoreSound);
    s.UD_LeaveTime = integer("UD_LeaveTime", d.UD_LeaveTime);
    s.UD_CloseWindowsTime = integer("UD_CloseWindowsTime", d.UD_CloseWindowsTime);
    s.UD_CloseMonitor = boolean("UD_CloseMonitor", d.UD_CloseMonitor);
    s.UD_CloseCDROM = boolean("UD_CloseCDROM", d.UD_CloseCDROM);
    // Unlike ColseSystemMode, this stays a full int on load; it is narrowed only when a
    // user-defined plan is applied.
    s.UD_ColseSystemMode = integer("UD_ColseSystemMode", d.UD_ColseSystemMode);
    return s;
}

// Writes only what ApplyPreset and rbUseDefinedClick change: both times, the mode, and the monitor
// and CD-ROM switches.
void SaveLeavePlanKeys(IniFile& settings, const LeaveSettings& leave) {
    // One replace of the file for the five, none when the file holds them already.
    IniFile batch = settings.Batch();
    batch.WriteInteger(kLeaveSection, "LeaveTime", leave.LeaveTime);
    batch.WriteInteger(kLeaveSection, "CloseWindowsTime", leave.CloseWindowsTime);
    batch.WriteInteger(kLeaveSection, "ColseSystemMode", leave.ColseSystemMode);
    batch.WriteBool(kLeaveSection, "CloseMonitor", leave.CloseMonitor);
    batch.WriteBool(kLeaveSection, "CloseCDROM", leave.CloseCDROM);
    batch.Commit();
}

void SaveLeaveSettings(IniFile& settings, const LeaveSettings& leave) {
    // The order the dialog's store has always written, so that a new file
    // reads key for key like one written by any other version.
    settings.WriteInteger(kLeaveSection, "LeaveTime", leave.LeaveTime);
    settings.WriteBool(kLeaveSection, "CloseMonitor", leave.CloseMonitor);
    settings.WriteBool(kLeaveSection, "CloseCDROM", leave.CloseCDROM);
    settings.WriteBool(kLeaveSection, "LockSystem", leave.LockSystem);
    settings.WriteBool(kLeaveSection, "NoSound", leave.NoSound);
    settings.WriteBool(kLeaveSection, "CloseFloppy", leave.CloseFloppy);
    settings.WriteBool(kLeaveSection, "CloseModem", leave.CloseModem);
    settings.WriteBool(kLeaveSection, "ClosePCMCIA", leave.ClosePCMCIA);
    settings.WriteBool(kLeaveSection, "CloseInfrared", leave.CloseInfrared);
    settings.WriteBool(kLeaveSection, "CloseBluetooth", leave.CloseBluetooth);
    settings.WriteBool(kLeaveSection, "RestoreLeave", leave.RestoreLeave);
    settings.WriteInteger(kLeaveSection, "CloseWindowsTime", leave.CloseWindowsTime);
    settings.WriteString(kLeaveSection, "UnLeaveSoft", leave.UnLeaveSoft);
    // The mode is written as its byte value, 0 to 255, so reading it back through the 0xFF mask
    // returns the same value.
    settings.WriteInteger(kLeaveSection, "ColseSystemMode", leave.ColseSystemMode);
}

// Stores the user-defined plan apart from the active keys, so choosing a preset later leaves it
// intact for rbUseDefinedClick.
void SaveUserDefinedPlan(IniFile& settings, const LeaveSettings& leave) {
    settings.WriteInteger(kLeaveSection, "UD_LeaveTime", leave.UD_LeaveTime);
    settings.WriteInteger(kLeaveSection, "UD_CloseWindowsTime", leave.UD_CloseWindowsTime);
    settings.WriteBool(kLeaveSection, "UD_CloseMonitor", leave.UD_CloseMonitor);
    settings.WriteBool(kLeaveSection, "UD_CloseCDROM", leave.UD_CloseCDROM);
    // The mode is written as the full int it was loaded as, without narrowing.
    settings.WriteInteger(kLeaveSection, "UD_ColseSystemMode", leave.UD_ColseSystemMode);
}

}  // namespace volten
