#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "config/DataDir.h"
#include "config/Gbk.h"
#include "config/IniFile.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(IniFile, PrivateProfileReadRules) {
    TempDir dir;
    WriteFile(dir.File("config.dll"),
              "[options]\r\n"
              "  TotalPower = 1.5  \r\n"
              "RATE=0.6\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "Single='x'\r\n"
              "Half=\"open\r\n"
              "[Leave]\n"  // a file edited on Linux
              "LeaveTime=0x14\n"
              "CloseWindowsTime=$1E\n"
              "ColseSystemMode=abc\n"
              "NoSound=2\n"
              "RestoreLeave=yes\n"
              "LockSystem=0\n"
              "Neg=-7\n"
              "Frac=1.5\n"
              "Short=0x\n");
    IniFile ini(dir.File("config.dll"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "totalpower", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("OPTIONS", "rate", 0), 0.6);
    EXPECT_EQ(ini.ReadString("Options", "Quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Options", "Single", ""), "x");
    EXPECT_EQ(ini.ReadString("Options", "Half", ""), "\"open");
    EXPECT_EQ(ini.ReadInteger("Leave", "LeaveTime", 10), 20);
    EXPECT_EQ(ini.ReadInteger("Leave", "CloseWindowsTime", 15), 30);
    EXPECT_EQ(ini.ReadInteger("Leave", "ColseSystemMode", 1), 1);
    EXPECT_TRUE(ini.ReadBool("Leave", "NoSound", false));
    EXPECT_FALSE(ini.ReadBool("Leave", "RestoreLeave", false));
    EXPECT_FALSE(ini.ReadBool("Leave", "LockSystem", true));
    EXPECT_EQ(ini.ReadInteger("Leave", "Neg", 0), -7);
    EXPECT_EQ(ini.ReadInteger("Leave", "Frac", 3), 3);
    EXPECT_EQ(ini.ReadInteger("Leave", "Short", 3), 3);
    EXPECT_EQ(ini.ReadInteger("Leave", "Missing", 9), 9);
    EXPECT_EQ(ini.ReadInteger("Nowhere", "LeaveTime", 9), 9);
    EXPECT_TRUE(ini.ValueExists("leave", "leavetime"));
    EXPECT_FALSE(ini.ValueExists("Leave", "Missing"));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"options", "Leave"}));

    IniFile none(dir.File("absent.dll"));
    EXPECT_EQ(none.ReadString("Options", "x", "def"), "def");
    EXPECT_FALSE(none.ValueExists("Options", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("absent.dll")));
}

TEST(IniFile, ValuesAreCutAt2047BytesWithoutSplittingACharacter) {
    TempDir dir;
    const std::string longAscii(3000, 'a');
    const std::string longChinese = std::string(2046, 'b') + Utf8ToGbk("节能");
    WriteFile(dir.File("f.ini"), "[S]\r\nA=" + longAscii + "\r\nC=" + longChinese + "\r\n");
    IniFile ini(dir.File("f.ini"));
    EXPECT_EQ(ini.ReadString("S", "A", "").size(), 2047u);
    EXPECT_EQ(ini.ReadString("S", "C", ""), std::string(2046, 'b'));
}

TEST(IniFile, WritesCreateTheFileAndKeepOtherLines) {
    TempDir dir;
    IniFile ini(dir.File("config.dll"));
    ini.WriteInteger("Leave", "LeaveTime", 10);
    ini.WriteBool("Leave", "CloseMonitor", true);
    ini.WriteFloat("Options", "TotalPower", 12.3456789012345678);
    ini.WriteInteger("leave", "LEAVETIME", 5);  // same key, other case: replaced in place
    EXPECT_EQ(ReadFile(dir.File("config.dll")),
              "[Leave]\r\nLEAVETIME=5\r\nCloseMonitor=1\r\n[Options]\r\nTotalPower=12.3456789012346\r\n");
    ini.WriteDateTime("Calculate", "CloseWindowTime", EncodeDateTime({2012, 2, 29, 9, 5, 40, 0}));
    ini.WriteString("Leave", "UnLeaveSoft", "wmplayer.exe;realplay.exe");
    EXPECT_EQ(ini.ReadString("Calculate", "CloseWindowTime", ""), "2012-2-29 9:05:40");
    EXPECT_EQ(ini.ReadSection("Leave"), (std::vector<std::string>{"LEAVETIME", "CloseMonitor", "UnLeaveSoft"}));
    ini.EraseSection("CALCULATE");
    EXPECT_FALSE(ini.SectionExists("Calculate"));
    EXPECT_EQ(ini.ReadInteger("Leave", "LeaveTime", 0), 5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "TotalPower", 0), 12.3456789012346);
}

TEST(IniFile, GbkOnDiskUtf8Inside) {
    TempDir dir;
    IniFile ini(dir.File("Task.dat"));
    ini.WriteString("提醒", "content", "该休息了，喝杯水€");
    const std::string bytes = ReadFile(dir.File("Task.dat"));
    // 该 is C1 A3 in GBK; the euro sign has no GBK code in CP936 before 0x80 was added, so
    // either it is kept as the single byte 0x80 or replaced by "?"; never raw UTF-8.
    EXPECT_NE(bytes.find("\xB8\xC3\xD0\xDD\xCF\xA2"), std::string::npos);  // 该休息
    EXPECT_EQ(bytes.find("\xE8\xAF\xA5"), std::string::npos);              // UTF-8 of 该
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"提醒"}));
    const std::string back = ini.ReadString("提醒", "content", "");
    EXPECT_TRUE(back == "该休息了，喝杯水€" || back == "该休息了，喝杯水?") << back;
    ini.WriteString("S", "emoji", "省电😀");
    EXPECT_EQ(ini.ReadString("S", "emoji", ""), "省电?");
    EXPECT_EQ(GbkToUtf8("\xB8\xC3\xFF"), "该?");
}

TEST(IniFile, ReadsRealsWrittenUnderOtherRegionalSettings) {
    TempDir dir;
    WriteFile(dir.File("config.dll"), "[Options]\r\nTotalPower=1.5\r\nrate=0,6\r\nBad=1;5\r\n");
    LocaleConventions comma;
    comma.decimalSeparator = ',';
    IniFile ini(dir.File("config.dll"), comma);
    // A changed separator must not reset the saved-energy total.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "TotalPower", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "rate", 0.6), 0.6);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Bad", 7), 7);
    IniFile dot(dir.File("config.dll"));
    EXPECT_DOUBLE_EQ(dot.ReadFloat("Options", "rate", 0.25), 0.25);
}

TEST(IniFile, ARefusedWriteRaisesAndKeepsTheOldFile) {
    TempDir dir;
    IniFile missingDir(dir.File("no/such/folder/config.dll"));
    try {
        missingDir.WriteInteger("Leave", "LeaveTime", 5);
        FAIL() << "no error";
    } catch (const WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir.File("no/such/folder/config.dll"));
    }

    // A write cut off half-way (here: the file size limit) never reaches the
    // rename: the old file stays whole and no temporary file is left behind.
    const std::string path = dir.File("config.dll");
    const std::string old = "[Options]\r\nTotalPower=42\r\n";
    WriteFile(path, old);
    IniFile ini(path);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        ini.WriteString("Leave", "UnLeaveSoft", std::string(500, 'x'));
    } catch (const WriteError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// A snapshot finds each section without searching the file from the top; it
// must answer as the search does: names without case, the first of two equal
// names, keys before any section in none, and line ranges that follow its writes.
TEST(IniFile, ASnapshotFindsSectionsAsTheFileDoes) {
    TempDir dir;
    WriteFile(dir.File("Task.dat"),
              "stray=0\r\n[Dup]\r\nk=first\r\n[Mid]\r\nk=mid\r\n[dup]\r\nk=second\r\n"
              "[ Last ]\r\nk=last\r\n[]\r\nk=empty\r\n");
    const IniFile file(dir.File("Task.dat"));
    IniFile held = file.Snapshot();
    const IniFile& reader = held;
    for (const IniFile* ini : {&file, &reader}) {
        EXPECT_EQ(ini->ReadString("DUP", "k", ""), "first");
        EXPECT_EQ(ini->ReadString("mid", "K", ""), "mid");
        EXPECT_EQ(ini->ReadString("last", "k", ""), "last");
        EXPECT_EQ(ini->ReadString("", "k", ""), "empty");
        EXPECT_EQ(ini->ReadString("", "stray", "none"), "none");
        EXPECT_FALSE(ini->SectionExists("Missing"));
        EXPECT_TRUE(ini->ValueExists("Mid", "k"));
        EXPECT_EQ(ini->ReadSection("dup"), (std::vector<std::string>{"k"}));
    }
    held.EraseSection("Dup");  // the lines after it move up
    EXPECT_EQ(held.ReadString("dup", "k", ""), "second");
    EXPECT_EQ(held.ReadString("Last", "k", ""), "last");
    held.WriteString("Mid", "added", "1");
    EXPECT_EQ(held.ReadSection("Mid"), (std::vector<std::string>{"k", "added"}));
    EXPECT_EQ(held.ReadString("Last", "k", ""), "last");
    EXPECT_EQ(file.ReadString("Last", "k", ""), "last");
}

TEST(IniFile, ASnapshotAnswersFromOneReadingAndWritesThrough) {
    TempDir dir;
    IniFile ini(dir.File("Task.dat"));
    ini.WriteString("A", "content", "one");
    const IniFile held = ini.Snapshot();
    ini.WriteString("A", "content", "two");  // another writer changes the file
    ini.WriteString("B", "content", "three");
    EXPECT_EQ(held.ReadString("a", "CONTENT", ""), "one");
    EXPECT_EQ(held.ReadSections(), (std::vector<std::string>{"A"}));
    IniFile writer = ini.Snapshot();
    writer.WriteInteger("B", "Tag", 5);  // written to disk at once, and seen by the snapshot
    EXPECT_EQ(writer.ReadInteger("B", "Tag", 0), 5);
    EXPECT_EQ(ini.ReadInteger("B", "Tag", 0), 5);
    EXPECT_EQ(ini.ReadString("A", "content", ""), "two");
}

TEST(DataDir, BesideTheExecutableWhenWritableElseXdgConfig) {
    TempDir dir;
    EXPECT_EQ(ResolveDataDir(dir.Path(), "", "/home/u"), dir.Path());
    const std::string xdg = dir.File("xdg");
    EXPECT_EQ(ResolveDataDir(dir.File("missing-exe-dir"), xdg, "/home/u"), xdg + "/volten");
    EXPECT_TRUE(std::filesystem::is_directory(xdg + "/volten"));
    EXPECT_EQ(ResolveDataDir(dir.File("missing-exe-dir"), "", dir.Path()), dir.Path() + "/.config/volten");
}

}  // namespace
}  // namespace volten
