// The real program: a copy in a temporary folder with its settings beside it.
#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <thread>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

pid_t StartProgram(const std::string& exe, const std::string& runtimeDir, const std::string& locale = "") {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!locale.empty()) {
            setenv("LC_ALL", locale.c_str(), 1);
            setenv("LANG", locale.c_str(), 1);
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        unsetenv("DISPLAY");
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(Program, RemovesWhatWritesCutOffLeftAtStart) {
    test::TempDir dir;
    const std::string exe = dir.File("volten");
    std::filesystem::copy_file(VOLTEN_EXE, exe);
    std::filesystem::create_directory(dir.File("run"));
    ::chmod(dir.File("run").c_str(), 0700);
    for (const char* name : {"config.dll.k3Jx9Q", "Task.dat.Q0w9Ez", "Task.dat.bak"})
        test::WriteFile(dir.File(name), "[Options]\r\n");

    const pid_t pid = StartProgram(exe, dir.File("run"));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::WaitFor([&] {
        return !std::filesystem::exists(dir.File("config.dll.k3Jx9Q")) &&
               !std::filesystem::exists(dir.File("Task.dat.Q0w9Ez"));
    }));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Task.dat.bak")));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
}

// Under a decimal-comma locale and under the Chinese one: the toolkit sets the
// process locale from the environment, and the stored total must not follow it.
class ProgramUnderLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramUnderLocale, StoresTheSavedEnergyWhenTerminated) {
    locale_t generated = newlocale(LC_ALL_MASK, GetParam(), nullptr);
    ASSERT_NE(generated, nullptr) << GetParam() << " is not generated (scripts/setup.sh generates it)";
    freelocale(generated);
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
    ini.WriteFloat("Options", "TotalPower", 1234.5);

    const pid_t pid = StartProgram(exe, dir.File("run"), GetParam());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::WaitFor([&] { return !ini.SectionExists("Calculate"); }));
    // The booking is not visible from outside before the minute's store; give it
    // well over its five seconds, and stay well under the minute.
    std::this_thread::sleep_for(std::chrono::seconds(15));
    EXPECT_EQ(ini.ReadString("Options", "TotalPower", ""), "1234.5");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NEAR(ini.ReadFloat("Options", "TotalPower", 0), 1236.5, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Locales, ProgramUnderLocale, ::testing::Values("de_DE.UTF-8", "zh_CN.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
}  // namespace volten
