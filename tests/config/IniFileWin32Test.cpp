// The settings file and its folder on Windows: paths in UTF-16 whatever the
// ANSI code page, the replace (a first write with nothing to replace; the old
// file's attributes kept), a file another program holds open, and the data
// folder beside the executable or under %APPDATA%.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "config/DataDir.h"
#include "config/DataDirDisk.h"
#include "config/IniFile.h"
#include "config/Utf16.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using test::FsPath;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

size_t EntriesIn(const std::string& dir) {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(FsPath(dir)), std::filesystem::directory_iterator()));
}

// Folder names beyond the ANSI code page in force (936 holds the Chinese, not
// the Korean; 1252 neither): a narrow call would lose them.
constexpr const char* kFolderNames[] = {"沃腾星 设置", "설정", "Données €"};

TEST(IniFile, FoldersNamedBeyondTheAnsiCodePageAreReadAndWritten) {
    TempDir dir;
    for (const char* name : kFolderNames) {
        const std::string folder = dir.File(name);
        std::filesystem::create_directory(FsPath(folder));
        const std::string path = folder + "/config.dll";
        IniFile ini(path);
        ini.WriteString("提醒", "content", "喝杯水");
        ini.WriteFloat("Options", "TotalPower", 1234.5);
        EXPECT_EQ(ReadFile(path),
                  "[\xCC\xE1\xD0\xD1]\r\ncontent=\xBA\xC8\xB1\xAD\xCB\xAE\r\n[Options]\r\nTotalPower=1234.5\r\n")
            << name;
        EXPECT_EQ(IniFile(path).ReadString("提醒", "content", ""), "喝杯水") << name;
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"提醒", "Options"})) << name;
        WriteFile(folder + "/.config.dll.volten-tmp.Ab12Cd", "[Options]\r\n");
        RemoveStaleWriteTemporaries(path);
        EXPECT_EQ(EntriesIn(folder), 1u) << name;
    }
}

TEST(IniFile, TheFirstWriteMovesTheFileInAndLaterOnesKeepItsAttributes) {
    TempDir dir;
    const std::string path = dir.File("config.dll");
    IniFile ini(path);
    ini.WriteInteger("Leave", "LeaveTime", 5);
    EXPECT_EQ(ReadFile(path), "[Leave]\r\nLeaveTime=5\r\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);

    // The user hid the file: a replace keeps it hidden.
    const std::wstring wide = WidePath(path);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ini.WriteInteger("Leave", "CloseWindowsTime", 30);
    EXPECT_EQ(ReadFile(path), "[Leave]\r\nLeaveTime=5\r\nCloseWindowsTime=30\r\n");
    EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);

    // A read-only file is read and never replaced.
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ini.ReadInteger("Leave", "CloseWindowsTime", 0), 30);
    EXPECT_THROW(ini.WriteInteger("Leave", "LeaveTime", 6), WriteError);
    EXPECT_EQ(ReadFile(path), "[Leave]\r\nLeaveTime=5\r\nCloseWindowsTime=30\r\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Virus scanners and indexers open a changed file for a moment without
// sharing it: a write waits that moment out; a file held for good is an error
// that leaves the old file whole and no temporary file behind.
TEST(IniFile, AFileAnotherProgramHoldsOpenIsReplacedOnceItLetsGo) {
    TempDir dir;
    const std::string path = dir.File("config.dll");
    const std::string old = "[Options]\r\nTotalPower=1234.5\r\n";
    WriteFile(path, old);
    const auto hold = [&] {
        return CreateFileW(WidePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    IniFile ini(path);
    {
        HANDLE held = hold();
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_THROW(ini.WriteInteger("Leave", "LeaveTime", 5), WriteError);
        EXPECT_EQ(ReadFile(path), "");  // still held: nothing can read it
        CloseHandle(held);
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    }
    HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread letGo([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CloseHandle(held);
    });
    EXPECT_NO_THROW(ini.WriteInteger("Leave", "LeaveTime", 5));
    letGo.join();
    EXPECT_EQ(ReadFile(path), old + "[Leave]\r\nLeaveTime=5\r\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(DataDir, BesideTheExecutableWhenWritableElseUnderAppData) {
    TempDir dir;
    EXPECT_TRUE(std::filesystem::exists(FsPath(ExecutableDir() + "/config_win32_tests.exe")));
    EXPECT_EQ(ResolveDataDir(dir.Path(), dir.File("appdata")), dir.Path());
    for (const char* name : kFolderNames) {
        const std::string appData = dir.File(name);
        const std::string expected = appData + "\\Volten";
        EXPECT_EQ(ResolveDataDir(dir.File("missing-exe-dir"), appData), expected) << name;
        EXPECT_TRUE(std::filesystem::is_directory(FsPath(expected))) << name;
        IniFile(expected + "/config.dll").WriteInteger("Leave", "LeaveTime", 5);
        EXPECT_EQ(IniFile(expected + "\\config.dll").ReadInteger("Leave", "LeaveTime", 0), 5) << name;
    }
    // Without %APPDATA% there is nowhere better than the program's folder.
    EXPECT_EQ(ResolveDataDir(dir.File("missing-exe-dir"), ""), dir.File("missing-exe-dir"));
}

// The first move to %APPDATA% carries the files over with this copy: whole,
// and never over a file that is there.
TEST(DataDir, TheCarryingCopyNeverReplacesAFile) {
    TempDir dir;
    const std::string settings = "[Options]\r\nTotalPower=1234.5\r\n", there = "[Leave]\r\n";
    const struct {
        const char* what;
        bool source;   // a file to copy
        bool already;  // a file in the copy's place
        std::string expected;
    } cases[] = {
        {"a file to copy", true, false, settings},
        {"a file already there", true, true, there},
        {"nothing to copy", false, false, ""},
    };
    for (const auto& c : cases) {
        const std::string from = dir.File(std::to_string(&c - cases) + " 程序"),
                          to = dir.File(std::to_string(&c - cases) + " 数据");
        std::filesystem::create_directory(FsPath(from));
        std::filesystem::create_directory(FsPath(to));
        if (c.source) WriteFile(from + "/config.dll", settings);
        if (c.already) WriteFile(to + "/config.dll", there);
        CopyIfAbsent(from + "/config.dll", to + "/config.dll");
        EXPECT_EQ(std::filesystem::exists(FsPath(to + "/config.dll")) ? ReadFile(to + "/config.dll") : "", c.expected)
            << c.what;
        EXPECT_EQ(EntriesIn(to), c.expected.empty() ? 0u : 1u) << c.what;
    }
}

}  // namespace
}  // namespace volten
