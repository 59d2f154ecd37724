// The settings file's rules, on every platform; where it meets the file
// system's users, modes and links, on POSIX systems only (the Windows forms
// are in IniFileWin32Test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "config/DataDir.h"
#include "config/Gbk.h"
#include "config/IniFile.h"
#include "support/FileIdentity.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "support/AsNobody.h"
#endif

namespace volten {
namespace {

#ifndef _WIN32
using test::AsAnUnprivilegedUser;
#endif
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

#ifndef _WIN32  // a file size limit (setrlimit) is POSIX's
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
#endif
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

size_t EntriesIn(const std::string& dir) {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

// Reads give the defaults, writes raise and leave the file as it is: the
// file is not taken for a missing one.
std::string RefusesLikeAnUnreadableFile(const std::string& path) {
    std::string faults;
    IniFile ini(path);
    if (ini.ReadFloat("Options", "TotalPower", -1) != -1) faults += "a value was read; ";
    if (!ini.ReadSections().empty()) faults += "sections were read; ";
    for (const IniFile& view : {ini, ini.Snapshot()}) {
        IniFile writer = view;
        try {
            writer.WriteFloat("Options", "TotalPower", 0.25);
            faults += "a write went through; ";
        } catch (const WriteError& e) {
            if (std::string(e.what()) != "Unable to write to " + path) faults += std::string("message: ") + e.what();
        }
        try {
            writer.EraseSection("Options");
            faults += "an erase went through; ";
        } catch (const WriteError&) {
        }
    }
    return faults;
}

TEST(IniFile, AFileThatCannotBeReadWholeIsAnErrorAndIsKept) {
    TempDir dir;
    const std::string held = "[Options]\r\nTotalPower=1234.5\r\n";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"over 4 MiB",
         [&](const std::string& p) {
             WriteFile(p, held);
             std::filesystem::resize_file(p, IniFile::kMaxFileSize + 1);
         }},
        {"a folder in its place", [](const std::string& p) { std::filesystem::create_directory(p); }},
#ifndef _WIN32  // devices and /proc behind links
        {"a link to a device that never ends",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        // Reading the process's own memory from offset 0 fails with EIO.
        {"a read error", [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); }},
#endif
    };
    for (const auto& c : cases) {
        const std::string folder = dir.File(std::to_string(&c - cases));
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/config.dll";
        c.make(path);
        const auto before = std::filesystem::symlink_status(path).type();
        EXPECT_EQ(RefusesLikeAnUnreadableFile(path), "") << c.what;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << c.what;
        EXPECT_EQ(EntriesIn(folder), 1u) << c.what;
    }
    const std::string big = dir.File("0/config.dll");
    EXPECT_EQ(std::filesystem::file_size(big), IniFile::kMaxFileSize + 1);
    EXPECT_EQ(ReadFile(big).substr(0, held.size()), held);

    // Exactly at the bound is still a settings file.
    const std::string edge = dir.File("edge.dll");
    WriteFile(edge, std::string(IniFile::kMaxFileSize - held.size() - 2, 'x') + "\r\n" + held);
    EXPECT_DOUBLE_EQ(IniFile(edge).ReadFloat("Options", "TotalPower", 0), 1234.5);
}

#ifndef _WIN32  // users, file modes and symbolic links
TEST(IniFile, AsAnUnprivilegedUserUnreadableAndReadOnlyFilesAreNotReplaced) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string home = dir.File("home");  // the user's own folder
    std::filesystem::create_directory(home);
    if (getuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const std::string held = "[Options]\r\nTotalPower=1234.5\r\n";
    const std::string secret = home + "/config.dll", readOnly = home + "/Task.dat";
    WriteFile(secret, held);
    ::chmod(secret.c_str(), 0600);  // root's own file (when run as root), or one without read permission
    if (getuid() != 0) ::chmod(secret.c_str(), 0200);
    WriteFile(readOnly, held);
    ::chmod(readOnly.c_str(), 0444);
    if (getuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        ASSERT_EQ(::chown(readOnly.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }

    EXPECT_EQ(AsAnUnprivilegedUser([&] {
                  std::string faults = RefusesLikeAnUnreadableFile(secret);
                  IniFile ini(readOnly);
                  if (ini.ReadFloat("Options", "TotalPower", 0) != 1234.5) faults += "read-only file not read; ";
                  try {
                      ini.WriteInteger("Leave", "LeaveTime", 5);
                      faults += "read-only file written; ";
                  } catch (const WriteError&) {
                  }
                  // A file the user can read and write is still written as usual.
                  IniFile own(home + "/own.dll");
                  own.WriteFloat("Options", "TotalPower", 2.5);
                  if (own.ReadFloat("Options", "TotalPower", 0) != 2.5) faults += "own file not written; ";
                  return faults;
              }),
              "ok");
    EXPECT_EQ(ReadFile(secret), held);
    EXPECT_EQ(ReadFile(readOnly), held);
    EXPECT_EQ(EntriesIn(home), 3u);
}

TEST(IniFile, WritesGoThroughLinksToTheirTargets) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("data"));
    std::filesystem::create_directory(dir.File("real"));
    const std::string target = dir.File("real/config.dll");
    WriteFile(target, "[Options]\r\nTotalPower=1234.5\r\n");
    ::chmod(target.c_str(), 0640);
    // A relative link, and an absolute link to that link.
    std::filesystem::create_symlink("../real/config.dll", dir.File("data/config.dll"));
    std::filesystem::create_symlink(dir.File("data/config.dll"), dir.File("data/chain.dll"));
    // A link whose target does not exist yet.
    std::filesystem::create_symlink("../real/Task.dat", dir.File("data/Task.dat"));

    IniFile(dir.File("data/config.dll")).WriteInteger("Leave", "LeaveTime", 5);
    IniFile(dir.File("data/chain.dll")).WriteInteger("Leave", "CloseWindowsTime", 30);
    IniFile(dir.File("data/Task.dat")).WriteString("提醒", "content", "喝水");

    EXPECT_EQ(ReadFile(target), "[Options]\r\nTotalPower=1234.5\r\n[Leave]\r\nLeaveTime=5\r\nCloseWindowsTime=30\r\n");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::owner_write |
                                                                 std::filesystem::perms::group_read);
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("data/config.dll")), "../real/config.dll");
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("data/chain.dll")), dir.File("data/config.dll"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("data/Task.dat")), "../real/Task.dat");
    EXPECT_EQ(IniFile(dir.File("real/Task.dat")).ReadString("提醒", "content", ""), "喝水");
    EXPECT_EQ(EntriesIn(dir.File("data")), 3u);
    EXPECT_EQ(EntriesIn(dir.File("real")), 2u);
}

// Links in a folder of the user's own that another user made, or that lead
// to another user's file, are not written through: the link itself becomes
// the user's own settings file, starting from what it showed, and the file it
// pointed at stays as it was.
TEST(IniFile, AsAnUnprivilegedUserOnlyLinksOfTheUsersOwnToFilesOfTheirOwnAreFollowed) {
    if (getuid() != 0) GTEST_SKIP() << "files of two users are made as root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string home = dir.File("home"), others = dir.File("others");
    std::filesystem::create_directory(home);
    std::filesystem::create_directory(others);
    ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ::chmod(others.c_str(), 0777);  // root's folder that anybody may write in
    const std::string held = "[Options]\r\nTotalPower=1234.5\r\n";
    const uid_t root = 0, user = nobody->pw_uid;
    struct Case {
        const char* what;
        uid_t linkOwner;
        const char* target;  // relative to the link's folder
        uid_t targetOwner;   // of the target, when it exists
        bool targetExists;
        bool followed;
    } cases[] = {
        {"own link to an own file", user, "real.ini", user, true, true},
        {"own link to a file of another user", user, "../../others/real.ini", root, true, false},
        {"link of another user to an own file", root, "real.ini", user, true, false},
        {"own link to a missing file in an own folder", user, "new.ini", user, false, true},
        {"own link to a missing file in a folder of another user", user, "../../others/new.ini", root, false, false},
    };
    for (const auto& c : cases) {
        const std::string folder = home + "/" + std::to_string(&c - cases);
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), user, nobody->pw_gid), 0);
        const std::string link = folder + "/config.dll", target = folder + "/" + c.target;
        std::filesystem::remove(target);
        if (c.targetExists) {
            WriteFile(target, held);
            ::chmod(target.c_str(), 0666);  // writable by both: only ownership decides
            ASSERT_EQ(::chown(target.c_str(), c.targetOwner, c.targetOwner), 0);
        }
        std::filesystem::create_symlink(c.target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        EXPECT_EQ(AsAnUnprivilegedUser([&] {
                      IniFile ini(link);
                      ini.WriteInteger("Leave", "LeaveTime", 5);
                      return ini.ReadInteger("Leave", "LeaveTime", 0) == 5 ? "" : "not written";
                  }),
                  "ok")
            << c.what;
        const std::string written = (c.targetExists ? held : "") + "[Leave]\r\nLeaveTime=5\r\n";
        if (c.followed) {
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.what;
            EXPECT_EQ(ReadFile(target), written) << c.what;
        } else {
            ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link))) << c.what;
            struct stat st {};
            ASSERT_EQ(::lstat(link.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, user) << c.what;
            EXPECT_EQ(ReadFile(link), written) << c.what;
            if (c.targetExists)
                EXPECT_EQ(ReadFile(target), held) << c.what;
            else
                EXPECT_FALSE(std::filesystem::exists(target)) << c.what;
        }
    }
}

#endif

TEST(IniFile, StaleWriteTemporariesAreRemovedAndNothingElse) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    std::vector<std::string> stale = {".config.dll.volten-tmp.Ab12Cd", ".config.dll.volten-tmp.zzzzzz",
                                      ".Task.dat.volten-tmp.X1y2Z3"};
    // Among them names that merely look like temporary files: another
    // program's, or the user's own.
    const std::vector<std::string> kept = {"config.dll",
                                           "config.dll.bak",
                                           "config.dll.Ab12Cd",
                                           ".config.dll.volten-tmp.Ab12Cde",
                                           ".config.dll.volten-tmp.Ab-2Cd",
                                           ".other.dll.volten-tmp.Ab12Cd",
                                           "Task.dat",
                                           "Task.dat.X1y2Z3",
                                           "real/real.ini",
                                           "real/real.ini.Ab12Cd",
                                           "real/Task.dat.1"};
    for (const auto& name : stale) WriteFile(dir.File(name), "[Options]\r\n");
    for (const auto& name : kept) WriteFile(dir.File(name), "[Options]\r\n");
    std::filesystem::create_directory(dir.File(".config.dll.volten-tmp.Folder"));
#ifndef _WIN32  // beside a link's target: links are followed on POSIX systems only
    stale.push_back("real/.real.ini.volten-tmp.q9W8e7");
    WriteFile(dir.File(stale.back()), "[Options]\r\n");
    std::filesystem::create_symlink("real/real.ini", dir.File("real.dll"));
    RemoveStaleWriteTemporaries(dir.File("real.dll"));
#endif

    RemoveStaleWriteTemporaries(dir.File("config.dll"));
    RemoveStaleWriteTemporaries(dir.File("Task.dat"));
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(".config.dll.volten-tmp.Folder")));
}

// Edits that stand for one fact reach the file in one replace or not at all.
TEST(IniFile, ABatchReachesTheFileInOneReplaceAtItsCommit) {
    TempDir dir;
    const std::string path = dir.File("config.dll");
    WriteFile(path, "[Options]\r\nTotalPower=1.5\r\n[Calculate]\r\nCloseWindowTime=2026-12-12 0:00:00\r\n");
    IniFile ini(path);
    IniFile batch = ini.Batch();
    batch.WriteFloat("Options", "TotalPower", 3.5);
    batch.EraseSection("Calculate");
    // Its reads see its edits; the file does not until the commit.
    EXPECT_DOUBLE_EQ(batch.ReadFloat("Options", "TotalPower", 0), 3.5);
    EXPECT_FALSE(batch.SectionExists("Calculate"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "TotalPower", 0), 1.5);
    const auto inode = [&] { return test::FileIdentity(path); };
    const auto before = inode();
    EXPECT_TRUE(ini.SectionExists("Calculate"));
    batch.Commit();
    EXPECT_EQ(ReadFile(path), "[Options]\r\nTotalPower=3.5\r\n");
    EXPECT_NE(inode(), before);  // replaced, not written in place
    const auto after = inode();
    batch.Commit();  // nothing new: the file is left alone
    EXPECT_EQ(inode(), after);

    // A refused commit raises and leaves the file; the edits wait for a new try.
    IniFile refused = ini.Batch();
    refused.WriteInteger("Leave", "LeaveTime", 5);
    std::filesystem::rename(path, dir.File("away"));
    std::filesystem::create_directory(path);
    EXPECT_THROW(refused.Commit(), WriteError);
    std::filesystem::remove(path);
    std::filesystem::rename(dir.File("away"), path);
    EXPECT_EQ(ReadFile(path), "[Options]\r\nTotalPower=3.5\r\n");
    refused.Commit();
    EXPECT_EQ(ReadFile(path), "[Options]\r\nTotalPower=3.5\r\n[Leave]\r\nLeaveTime=5\r\n");
}

// A batch edits what it read section by section, but the file it commits and
// everything it reads on the way are those of the same edits made one by one.
TEST(IniFile, ABatchEndsWhereTheSameEditsOneByOneEnd) {
    const std::string start =
        "; comment\r\n[A]\r\nx=1\r\n\r\n\r\n[b]\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nq=\"4\"\r\n[D]\r\n";
    using Step = std::function<std::string(IniFile&)>;  // answers what a read saw
    const auto write = [](const char* sec, const char* key, const char* value) {
        return Step([=](IniFile& f) {
            f.WriteString(sec, key, value);
            return f.ReadString(sec, key, "?") + "|" + (f.ValueExists(sec, key) ? "1" : "0");
        });
    };
    const auto del = [](const char* sec, const char* key) {
        return Step([=](IniFile& f) {
            f.DeleteKey(sec, key);
            return std::string(f.ValueExists(sec, key) ? "1" : "0");
        });
    };
    const auto erase = [](const char* sec) {
        return Step([=](IniFile& f) {
            f.EraseSection(sec);
            return std::string(f.SectionExists(sec) ? "1" : "0");
        });
    };
    const auto keys = [](const char* sec) {
        return Step([=](IniFile& f) {
            std::string out;
            for (const auto& k : f.ReadSection(sec)) out += k + ",";
            return out;
        });
    };
    const auto sections = Step([](IniFile& f) {
        std::string out;
        for (const auto& k : f.ReadSections()) out += k + ",";
        return out;
    });
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a key replaced, one added before the blank lines", {write("a", "X", "5"), write("A", "w", "6"), keys("A")}},
        {"the first of two sections of one name", {write("B", "y", "7"), write("b", "n", "8"), keys("B")}},
        {"new sections at the end in their order",
         {write("E", "k", "1"), write("F", "k", "2"), write("e", "j", "3"), keys("E"), sections}},
        {"keys deleted, one of them added before",
         {write("C", "r", "1"), del("C", "q"), del("c", "R"), del("Z", "q"), del("C", "none"), keys("C")}},
        {"a section erased and written again",
         {write("A", "x", "2"), erase("A"), write("A", "x", "3"), keys("A"), write("b", "y", "9"), erase("b"),
          keys("b"), sections}},
        {"an empty section gets its first key", {write("D", "k", "v"), keys("D"), sections}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("one.dll"), start);
        WriteFile(dir.File("batch.dll"), start);
        IniFile one(dir.File("one.dll"));
        IniFile batch = IniFile(dir.File("batch.dll")).Batch();
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(c.steps[i](batch), c.steps[i](one)) << "step " << i;
        EXPECT_EQ(ReadFile(dir.File("batch.dll")), start) << "nothing before the commit";
        batch.Commit();
        EXPECT_EQ(ReadFile(dir.File("batch.dll")), ReadFile(dir.File("one.dll")));
    }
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

#ifndef _WIN32  // the XDG folders, users and file modes
TEST(DataDir, BesideTheExecutableWhenWritableElseXdgConfig) {
    TempDir dir;
    EXPECT_EQ(ResolveDataDir(dir.Path(), "", "/home/u"), dir.Path());
    const std::string xdg = dir.File("xdg");
    EXPECT_EQ(ResolveDataDir(dir.File("missing-exe-dir"), xdg, "/home/u"), xdg + "/volten");
    EXPECT_TRUE(std::filesystem::is_directory(xdg + "/volten"));
    EXPECT_EQ(ResolveDataDir(dir.File("missing-exe-dir"), "", dir.Path()), dir.Path() + "/.config/volten");
}

// An installed program (under /usr, or /bin and /sbin) keeps its files in the
// config folder even when root, who can write its folder, runs it.
TEST(DataDir, TheSystemsProgramFoldersHoldNoSettingsEvenForRoot) {
    TempDir dir;
    const std::string xdg = dir.File("xdg");
    for (const std::string exeDir : {"/usr/bin", "/usr/local/bin", "/usr/games", "/usr", "/bin", "/sbin"})
        EXPECT_EQ(ResolveDataDir(exeDir, xdg, "/home/u"), xdg + "/volten") << exeDir;
}

// A program folder the user cannot write (an installation of root's, run by
// nobody): the first start that moves to the config folder carries the
// settings and the tasks over, once, and never over what is there.
TEST(DataDir, AsAnUnprivilegedUserTheFirstMoveCarriesTheFilesBesideTheExecutableOver) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string settings = "[Options]\r\nTotalPower=1234.5\r\n", tasks = "[提醒]\r\ncontent=x\r\n";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Case {
        const char* what;
        std::vector<const char*> besideExe;  // config.dll, Task.dat or both
        std::string already;                 // config.dll already in the config folder
        std::vector<std::string> expected;   // config.dll, Task.dat in the config folder after it, "" for none
    } cases[] = {
        {"both files", {"config.dll", "Task.dat"}, "", {settings, tasks}},
        {"the settings alone", {"config.dll"}, "", {settings, ""}},
        {"nothing beside the executable", {}, "", {"", ""}},
        {"settings already in the config folder", {"config.dll", "Task.dat"}, "[Leave]\r\n", {"[Leave]\r\n", ""}},
    };
    for (const auto& c : cases) {
        const std::string exeDir = dir.File(std::to_string(&c - cases) + "-exe");
        const std::string home = dir.File(std::to_string(&c - cases) + "-home");
        std::filesystem::create_directory(exeDir);
        std::filesystem::create_directory(home);
        for (const char* name : c.besideExe)
            WriteFile(exeDir + "/" + name, name == std::string("Task.dat") ? tasks : settings);
        if (!c.already.empty()) {
            std::filesystem::create_directories(home + "/.config/volten");
            WriteFile(home + "/.config/volten/config.dll", c.already);
        }
        ::chmod(exeDir.c_str(), 0555);  // root's installation: nobody may not write it
        if (getuid() == 0) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(home))
                ASSERT_EQ(::chown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        const std::string data = home + "/.config/volten";
        const auto read = [](const std::string& p) { return std::filesystem::exists(p) ? ReadFile(p) : ""; };
        EXPECT_EQ(AsAnUnprivilegedUser([&] {
                      std::string faults;
                      if (ResolveDataDir(exeDir, "", home) != data) faults += "not the config folder; ";
                      if (read(data + "/config.dll") != c.expected[0])
                          faults += "settings: " + read(data + "/config.dll");
                      if (read(data + "/Task.dat") != c.expected[1]) faults += "tasks: " + read(data + "/Task.dat");
                      if (EntriesIn(data) != static_cast<size_t>(!c.expected[0].empty() + !c.expected[1].empty()))
                          faults += "other files in the config folder; ";
                      // A later start carries nothing again, even what is missing there.
                      std::filesystem::remove(data + "/Task.dat");
                      ResolveDataDir(exeDir, "", home);
                      if (std::filesystem::exists(data + "/Task.dat")) faults += "tasks carried again; ";
                      return faults;
                  }),
                  "ok")
            << c.what;
        for (const char* name : c.besideExe)
            EXPECT_EQ(ReadFile(exeDir + "/" + name), name == std::string("Task.dat") ? tasks : settings) << c.what;
        ::chmod(exeDir.c_str(), 0755);
    }
}
#endif

}  // namespace
}  // namespace volten
