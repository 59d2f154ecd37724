// The real program: a copy in a temporary folder with its settings beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

pid_t StartProgram(const std::string& exe, const std::string& runtimeDir) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        unsetenv("DISPLAY");
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(Program, StoresTheSavedEnergyWhenTerminated) {
    test::TempDir dir;
    const std::string exe = dir.File("volten");
    std::filesystem::copy_file(VOLTEN_EXE, exe);
    std::filesystem::create_directory(dir.File("run"));
    ::chmod(dir.File("run").c_str(), 0700);
    IniFile ini(dir.File("config.dll"));
    // The PC was off for eight hours: the start books 2 kWh five seconds in.
    ini.WriteDateTime("Calculate", "CloseWindowTime", SystemClock().Now() - 8.0 / 24);
    ini.WriteInteger("Leave", "LeaveTime", 0);
    ini.WriteInteger("Leave", "CloseWindowsTime", 0);

    const pid_t pid = StartProgram(exe, dir.File("run"));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::WaitFor([&] { return !ini.SectionExists("Calculate"); }));
    // The booking is not visible from outside before the minute's store; give it
    // well over its five seconds, and stay well under the minute.
    std::this_thread::sleep_for(std::chrono::seconds(15));
    EXPECT_FALSE(ini.ValueExists("Options", "TotalPower"));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NEAR(ini.ReadFloat("Options", "TotalPower", 0), 2.0, 0.001);
}

}  // namespace
}  // namespace volten
