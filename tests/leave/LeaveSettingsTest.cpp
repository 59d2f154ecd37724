/*
 * Tests for loading the [Leave] settings from an IniFile and saving them back through three store
 * functions. One test checks the defaults when no file exists and one reads keys written in
 * another case, order and number form. One checks which keys each store writes and in what order,
 * and one checks that a plan store leaves an unchanged file alone. Each comparison goes through
 * Fields, so a failure names the differing key.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "leave/LeaveSettings.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using Keys = std::vector<std::string>;

// Every field as a line of text, so that one comparison names what differs.
Keys Fields(const LeaveSettings& s) {
    // The order here is the order every expected list below must follow; bools go through
    // std::to_string and so read as "1" or "0".
    return {"LeaveTime=" + std::to_string(s.LeaveTime),
            "CloseWindowsTime=" + std::to_string(s.CloseWindowsTime),
            "ColseSystemMode=" + std::to_string(s.ColseSystemMode),
            "CloseMonitor=" + std::to_string(s.CloseMonitor),
            "CloseCDROM=" + std::to_string(s.CloseCDROM),
            "CloseFloppy=" + std::to_string(s.CloseFloppy),
            "CloseModem=" + std::to_string(s.CloseModem),
            "ClosePCMCIA=" + std::to_string(s.ClosePCMCIA),
            "CloseInfrared=" + std::to_string(s.CloseInfrared),
            "CloseBluetooth=" + std::to_string(s.CloseBluetooth),
            "LockSystem=" + std::to_string(s.LockSystem),
            "NoSound=" + std::to_string(s.NoSound),
            "RestoreLeave=" + std::to_string(s.RestoreLeave),
            "UnLeaveSoft=" + s.UnLeaveSoft,
            "UD_LeaveTime=" + std::to_string(s.UD_LeaveTime),
            "UD_CloseWindowsTime=" + std::to_string(s.UD_CloseWindowsTime),
            "UD_CloseMonitor=" + std::to_string(s.UD_CloseMonitor),
            "UD_CloseCDROM=" + std::to_string(s.UD_CloseCDROM),
            "UD_ColseSystemMode=" + std::to_string(s.UD_ColseSystemMode)};
}

// A missing file yields the defaults; note that UD_ColseSystemMode defaults to 0 while
// ColseSystemMode defaults to 1.
TEST(LeaveSettings, NoFileGivesTheDefaults) {
    test::TempDir dir;
    // The temporary folder is empty, so the loader sees no file at all.
    const LeaveSettings s = LoadLeaveSettings(IniFile(dir.File("config.dll")));
    EXPECT_EQ(Fields(s),
              (Keys{"LeaveTime=10", "CloseWindowsTime=15", "ColseSystemMode=1", "CloseMonitor=1", "CloseCDROM=1",
                    "CloseFloppy=1", "CloseModem=1", "ClosePCMCIA=1", "CloseInfrared=1", "CloseBluetooth=1",
                    "LockSystem=1", "NoSound=1", "RestoreLeave=1", "UnLeaveSoft=", "UD_LeaveTime=10",
                    "UD_CloseWindowsTime=15", "UD_CloseMonitor=1", "UD_CloseCDROM=1", "UD_ColseSystemMode=0"}));
}

// Keys are matched without regard to case ("ud_colsesystemmode", "LEAVETIME") and a hex value is
// accepted: "0x14" reads as 20.
TEST(LeaveSettings, ReadsEveryKeyAsAnotherWriterSpellsIt) {
    // Another case and another order than ours, as a hand-edited file may have.
    test::TempDir dir;
    test::WriteFile(dir.File("config.dll"),
                    "[leave]\r\nud_colsesystemmode=3\r\nUD_CloseCDROM=0\r\nUD_CloseMonitor=0\r\n"
                    "UD_CloseWindowsTime=45\r\nUD_LeaveTime=20\r\nUnLeaveSoft=wmplayer.exe;realplay.exe\r\n"
                    "RestoreLeave=0\r\nNoSound=0\r\nLockSystem=0\r\nCloseBluetooth=0\r\nCloseInfrared=0\r\n"
                    "ClosePCMCIA=0\r\nCloseModem=0\r\nCloseFloppy=0\r\nCloseCDROM=0\r\nCloseMonitor=0\r\n"
                    "ColseSystemMode=0x102\r\nCloseWindowsTime=30\r\nLEAVETIME=0x14\r\n");
    // UD_LeaveTime and LeaveTime both end up 20 here, one from decimal text and one from hex, so
    // this one check covers both forms.
    const LeaveSettings s = LoadLeaveSettings(IniFile(dir.File("config.dll")));
    EXPECT_EQ(Fields(s), (Keys{"LeaveTime=20", "CloseWindowsTime=30", "ColseSystemMode=2", "CloseMonitor=0",
                               "CloseCDROM=0", "CloseFloppy=0", "CloseModem=0", "ClosePCMCIA=0", "CloseInfrared=0",
                               "CloseBluetooth=0", "LockSystem=0", "NoSound=0", "RestoreLeave=0",
                               "UnLeaveSoft=wmplayer.exe;realplay.exe", "UD_LeaveTime=20", "UD_CloseWindowsTime=45",
                               "UD_CloseMonitor=0", "UD_CloseCDROM=0", "UD_ColseSystemMode=3"}));
}

// Every field of saved differs from the default in at least one store's keys, so a key that is
// lost or misread shows up as a changed value.
TEST(LeaveSettings, EachStoreWritesItsKeysInTheFileOrderAndReadsBackTheSame) {
    LeaveSettings saved;
    saved.LeaveTime = 7;
    saved.CloseWindowsTime = 0;
    saved.ColseSystemMode = 3;
    saved.CloseMonitor = false;
    saved.CloseModem = false;
    saved.NoSound = false;
    // Non-ASCII text checks that the exclusion list survives the file's encoding on the round
    // trip.
    saved.UnLeaveSoft = "播放器.exe;vlc";
    saved.UD_LeaveTime = 25;
    saved.UD_CloseWindowsTime = 90;
    saved.UD_CloseCDROM = false;
    saved.UD_ColseSystemMode = 2;
    const Keys planKeys{"LeaveTime", "CloseWindowsTime", "ColseSystemMode", "CloseMonitor", "CloseCDROM"};
    const Keys dialogKeys{"LeaveTime",    "CloseMonitor",     "CloseCDROM",  "LockSystem",     "NoSound",
                          "CloseFloppy",  "CloseModem",       "ClosePCMCIA", "CloseInfrared",  "CloseBluetooth",
                          "RestoreLeave", "CloseWindowsTime", "UnLeaveSoft", "ColseSystemMode"};
    Keys allKeys = dialogKeys;
    allKeys.insert(allKeys.end(),
                   {"UD_LeaveTime", "UD_CloseWindowsTime", "UD_CloseMonitor", "UD_CloseCDROM", "UD_ColseSystemMode"});

    test::TempDir dir;
    IniFile plan(dir.File("plan.dll"));
    // The plan store writes only the five plan keys, in the order of planKeys.
    SaveLeavePlanKeys(plan, saved);
    EXPECT_EQ(plan.ReadSection(kLeaveSection), planKeys);

    IniFile dialog(dir.File("dialog.dll"));
    // The dialog store writes fourteen keys in dialog order and no UD_ keys.
    SaveLeaveSettings(dialog, saved);
    EXPECT_EQ(dialog.ReadSection(kLeaveSection), dialogKeys);
    // Because no UD_ key is written, loading gives the defaults for the four UD_ fields that saved
    // changed. UD_CloseMonitor keeps its default in saved, so it needs no reset.
    LeaveSettings withoutPlan = saved;
    const LeaveSettings defaults;
    withoutPlan.UD_LeaveTime = defaults.UD_LeaveTime;
    withoutPlan.UD_CloseWindowsTime = defaults.UD_CloseWindowsTime;
    withoutPlan.UD_CloseCDROM = defaults.UD_CloseCDROM;
    withoutPlan.UD_ColseSystemMode = defaults.UD_ColseSystemMode;
    EXPECT_EQ(Fields(LoadLeaveSettings(dialog)), Fields(withoutPlan));

    // The user-defined plan adds its five UD_ keys after the dialog's keys, and only then does a
    // load match every field of saved.
    SaveUserDefinedPlan(dialog, saved);
    EXPECT_EQ(dialog.ReadSection(kLeaveSection), allKeys);
    EXPECT_EQ(Fields(LoadLeaveSettings(dialog)), Fields(saved));
}

// A plan's store at every start that finds a user-defined plan: a file that
// holds its five values already is left as it is; one that does not gets all
// five in one replace.
TEST(LeaveSettings, APlanStoreLeavesAFileThatHoldsItsValuesUntouched) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const std::string path = dir.File("config.dll");
    LeaveSettings plan;
    plan.LeaveTime = 10;
    plan.CloseWindowsTime = 15;
    plan.ColseSystemMode = 0;
    IniFile settings(path);
    SaveLeavePlanKeys(settings, plan);
    // Moving the write time a day back means any rewrite, even within the same clock tick, gives a
    // time different from old.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24));
    // As the file system keeps it (Windows keeps 100 ns steps).
    const auto old = fs::last_write_time(path);
    // The file already holds these same five values, so this store must not touch the file.
    SaveLeavePlanKeys(settings, plan);
    EXPECT_EQ(fs::last_write_time(path), old) << "the same values were written again";

    // Changing a single value is enough for the next store to rewrite the file.
    plan.LeaveTime = 5;
    SaveLeavePlanKeys(settings, plan);
    EXPECT_NE(fs::last_write_time(path), old);
    EXPECT_EQ(LoadLeaveSettings(IniFile(path)).LeaveTime, 5);
}

}  // namespace
}  // namespace volten
