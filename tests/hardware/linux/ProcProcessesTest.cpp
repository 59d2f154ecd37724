// ProcProcesses against real processes started by the test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "hardware/linux/ProcProcesses.h"
#include "support/AsNobody.h"
#include "support/Child.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

namespace fs = std::filesystem;

// True only on an exact match of a whole listed name.
bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A copy of sleep under the given file name.
std::string SleepCopy(const test::TempDir& dir, const std::string& name) {
    // Each test uses its own TempDir, so the copy never finds an existing file; owner_all lets the
    // owner run it.
    const std::string path = dir.File(name);
    fs::copy_file("/bin/sleep", path);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(ProcProcessesTest, ListsTheExecutableFileNameOfARunningProgram) {
    test::TempDir dir;
    ProcProcesses processes;
    // Checked absent first, so a later listing comes from the child started below.
    ASSERT_FALSE(Lists(processes.RunningExecutableNames(), "wmplayer.exe"));
    {
        // The child lives only within the braces; after them the name is awaited to disappear.
        test::Child player({SleepCopy(dir, "wmplayer.exe"), "60"});
        EXPECT_TRUE(test::WaitFor([&] { return Lists(processes.RunningExecutableNames(), "wmplayer.exe"); }));
    }
    EXPECT_TRUE(test::WaitFor([&] { return !Lists(processes.RunningExecutableNames(), "wmplayer.exe"); }));
}

TEST(ProcProcessesTest, ProgramWhoseFileWasReplacedKeepsItsName) {
    test::TempDir dir;
    const std::string path = SleepCopy(dir, "realplay.exe");
    test::Child player({path, "60"});
    ProcProcesses processes;
    ASSERT_TRUE(test::WaitFor([&] { return Lists(processes.RunningExecutableNames(), "realplay.exe"); }));
    // The running program's file is deleted, yet it stays listed under the same name.
    fs::remove(path);
    EXPECT_TRUE(Lists(processes.RunningExecutableNames(), "realplay.exe"));
}

// A process that has ended but is not yet reaped keeps only its comm.
TEST(ProcProcessesTest, ZombieIsListedByItsShortName) {
    test::TempDir dir;
    const std::string path = dir.File("wmplayer-classic.exe");
    fs::copy_file("/bin/true", path);
    // The child runs a copy of /bin/true, exits at once, and stays a zombie because it is not
    // waited for until after the check.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    // In /proc/PID/stat the state letter follows the closing parenthesis of the name, so ") Z "
    // marks a zombie.
    ASSERT_TRUE(test::WaitFor([&] { return test::ReadFile(stat).find(") Z ") != std::string::npos; }));
    // The name is cut to 15 characters: "wmplayer-classic.exe" becomes "wmplayer-classi".
    EXPECT_TRUE(Lists(ProcProcesses().RunningExecutableNames(), "wmplayer-classi"));
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Another user's processes do not show their exe link; argv[0] names them.
TEST(ProcProcessesTest, OtherUsersProgramIsNamedByItsFirstArgument) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to look at a process as another user";
    test::TempDir dir;
    const std::string exe = SleepCopy(dir, "sleep-copy");
    // exec -a gives the program a first argument other than its file.
    test::Child player({"bash", "-c", "exec -a /opt/player/wmplayer.exe " + exe + " 60"});
    ProcProcesses processes;
    // Run as root, the exe link is readable, so the copy's file name appears.
    ASSERT_TRUE(test::WaitFor([&] { return Lists(processes.RunningExecutableNames(), "sleep-copy"); }));

    // The names are listed as another user and joined with newlines so the search below matches
    // whole entries.
    const std::optional<std::string> listed = test::AsNobody([] {
        std::string all;
        for (const auto& name : ProcProcesses().RunningExecutableNames()) all += name + "\n";
        return all;
    });
    ASSERT_TRUE(listed.has_value());
    const std::string& out = *listed;
    // The first argument's path "/opt/player/wmplayer.exe" is listed by its file name alone, and
    // the file name behind the unreadable link does not appear.
    EXPECT_NE(out.find("\nwmplayer.exe\n"), std::string::npos);
    EXPECT_EQ(out.find("sleep-copy"), std::string::npos);
}

}  // namespace
}  // namespace volten
