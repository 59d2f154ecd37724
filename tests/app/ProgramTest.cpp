// The real program: a copy in a temporary folder with its settings beside it.
#include <gtest/gtest.h>
#include <locale.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "support/AsNobody.h"
#include "support/Child.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

// The running program on no display; a test that stops early stops it.
class Program : public test::Child {
public:
    Program(const std::string& exe, const std::string& runtimeDir, const std::string& locale = "")
        : Child({exe}, Environment(runtimeDir, locale)) {}
    // Waits for the end; answers the exit code, or -1 for a death by signal.
    int Reap() { return Wait(120000); }

private:
    static std::map<std::string, std::string> Environment(const std::string& runtimeDir, const std::string& locale) {
        std::map<std::string, std::string> env{
            {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtimeDir}, {"DISPLAY", test::Child::kUnset}};
        if (!locale.empty()) env.insert({{"LC_ALL", locale}, {"LANG", locale}});
        return env;
    }
};

// Whether the process has its own handler for sig in place.
bool Catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// A copy of the program in a fresh folder whose settings say the PC was off
// for eight hours: the start books 2 kWh.
struct ProgramFolder {
    ProgramFolder() {
        std::filesystem::copy_file(VOLTEN_EXE, exe);
        std::filesystem::create_directory(dir.File("run"));
        ::chmod(dir.File("run").c_str(), 0700);
        ini.WriteDateTime("Calculate", "CloseWindowTime", SystemClock().Now() - 8.0 / 24);
        ini.WriteInteger("Leave", "LeaveTime", 0);
        ini.WriteInteger("Leave", "CloseWindowsTime", 0);
        // Its notice and update fetches go to a closed port on this machine.
        ini.WriteString("Options", "WebServer", "http://127.0.0.1:9");
    }
    std::unique_ptr<Program> Start(const std::string& locale = "") const {
        return std::make_unique<Program>(exe, dir.File("run"), locale);
    }
    bool Marked() const { return ini.ValueExists("Calculate", "CloseWindowTime"); }
    bool Booked() const { return std::abs(ini.ReadFloat("Options", "TotalPower", 0) - 2.0) < 0.001; }

    test::TempDir dir;
    std::string exe = dir.File("volten");
    IniFile ini{dir.File("config.dll")};
};

TEST(Program, StoresTheBookingOfAShutdownHoweverItIsEnded) {
    struct Case {
        const char* name;
        int signal;
        bool afterBooking;  // else as soon as the program handles the signal, well before the booking's 5 s
    } cases[] = {
        {"SIGTERM at once", SIGTERM, false},
        {"SIGINT at once", SIGINT, false},
        {"SIGHUP at once", SIGHUP, false},
        {"SIGTERM after the booking", SIGTERM, true},
    };
    for (const auto& c : cases) {
        ProgramFolder folder;
        auto program = folder.Start();
        ASSERT_GT(program->Pid(), 0);
        ASSERT_TRUE(test::WaitFor([&] { return Catches(program->Pid(), c.signal); })) << c.name;
        if (c.afterBooking) {
            // The booking stores itself and only then lets the marker go.
            ASSERT_TRUE(test::WaitFor([&] { return !folder.Marked(); })) << c.name;
            EXPECT_TRUE(folder.Booked()) << c.name;
        }
        ASSERT_EQ(kill(program->Pid(), c.signal), 0);
        EXPECT_EQ(program->Reap(), 0) << c.name;
        EXPECT_TRUE(folder.Booked()) << c.name << ": TotalPower=" << folder.ini.ReadFloat("Options", "TotalPower", 0);
        EXPECT_FALSE(folder.Marked()) << c.name;
    }
}

TEST(Program, AKillInTheFirstSecondsLeavesTheBookingToTheNextStart) {
    ProgramFolder folder;
    auto first = folder.Start();
    ASSERT_GT(first->Pid(), 0);
    // The start-up has read the settings: its plan wrote the leave settings.
    ASSERT_TRUE(test::WaitFor([&] { return folder.ini.ValueExists("Leave", "CloseMonitor"); }));
    ASSERT_EQ(kill(first->Pid(), SIGKILL), 0);
    EXPECT_EQ(first->Reap(), -1);
    // Either still marked and not booked, or booked and no longer marked.
    EXPECT_NE(folder.Marked(), folder.Booked());

    auto second = folder.Start();
    ASSERT_GT(second->Pid(), 0);
    ASSERT_TRUE(test::WaitFor([&] { return folder.Booked() && !folder.Marked(); }));
    ASSERT_TRUE(test::WaitFor([&] { return Catches(second->Pid(), SIGTERM); }));
    ASSERT_EQ(kill(second->Pid(), SIGTERM), 0);
    EXPECT_EQ(second->Reap(), 0);
    EXPECT_TRUE(folder.Booked()) << "booked once: " << folder.ini.ReadFloat("Options", "TotalPower", 0);
}

TEST(Program, RemovesWhatWritesCutOffLeftAtStartAndNothingElse) {
    ProgramFolder folder;
    // The settings are a link to a file in another folder of the user's.
    std::filesystem::create_directory(folder.dir.File("real"));
    std::filesystem::rename(folder.dir.File("config.dll"), folder.dir.File("real/real.ini"));
    std::filesystem::create_symlink("real/real.ini", folder.dir.File("config.dll"));
    const std::vector<std::string> stale = {"real/.real.ini.volten-tmp.k3Jx9Q", ".Task.dat.volten-tmp.Q0w9Ez"};
    const std::vector<std::string> kept = {"real/real.ini.Ab12Cd", "config.dll.k3Jx9Q", "Task.dat.Q0w9Ez",
                                           "Task.dat.bak"};
    for (const auto& name : stale) test::WriteFile(folder.dir.File(name), "[Options]\r\n");
    for (const auto& name : kept) test::WriteFile(folder.dir.File(name), "[Options]\r\n");

    auto program = folder.Start();
    ASSERT_GT(program->Pid(), 0);
    EXPECT_TRUE(test::WaitFor([&] {
        for (const auto& name : stale)
            if (std::filesystem::exists(folder.dir.File(name))) return false;
        return true;
    }));
    ASSERT_TRUE(test::WaitFor([&] { return Catches(program->Pid(), SIGTERM); }));
    ASSERT_EQ(kill(program->Pid(), SIGTERM), 0);
    EXPECT_EQ(program->Reap(), 0);
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(folder.dir.File(name))) << name;
    // The writes went through the link.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.dir.File("config.dll")));
    EXPECT_TRUE(folder.Booked());
}

// A user without a runtime folder, on a machine where another user has put
// something at /tmp/volten-<uid> (where an earlier lock folder went): a second
// copy started while the first runs still ends at the duplicate-start box. A
// copy that got past the lock would clean the settings folder of the write
// temporaries it finds; the one that ends at the box never gets that far.
TEST(Program, AsAnUnprivilegedUserWhatOthersPutInTmpDoesNotLetASecondCopyRun) {
    if (getuid() != 0) GTEST_SKIP() << "another user's files are made as root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const std::string squatted = "/tmp/volten-" + std::to_string(nobody->pw_uid);
    for (const test::Squatter& c : test::kSquatters) {
        std::filesystem::remove_all(squatted);
        c.make(squatted);
        ProgramFolder folder;
        ::chmod(folder.dir.Path().c_str(), 0755);
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder.dir.Path()))
            ASSERT_EQ(::lchown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chown(folder.dir.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        const std::map<std::string, std::string> env{{"QT_QPA_PLATFORM", "offscreen"},
                                                     {"XDG_RUNTIME_DIR", test::Child::kUnset},
                                                     {"DISPLAY", test::Child::kUnset},
                                                     {"WAYLAND_DISPLAY", test::Child::kUnset},
                                                     {"XDG_SESSION_ID", "program test " + std::to_string(getpid())},
                                                     {"HOME", folder.dir.Path()}};
        const std::vector<std::string> asNobody = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                                   folder.exe};
        test::Child first(asNobody, env);
        // The first copy runs: its start has stored the plan's leave settings.
        ASSERT_TRUE(test::WaitFor([&] { return folder.ini.ValueExists("Leave", "CloseMonitor"); })) << c.what;
        // Temporaries as this and earlier versions named them.
        const std::vector<std::string> planted = {folder.dir.File(".config.dll.volten-tmp.Ab12Cd"),
                                                  folder.dir.File("config.dll.Ab12Cd")};
        for (const auto& p : planted) {
            test::WriteFile(p, "[Options]\r\n");
            ASSERT_EQ(::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }

        test::Child second(asNobody, env);
        // Ended by its session while at the box, as soon as it would notice.
        ASSERT_TRUE(test::WaitFor([&] { return Catches(second.Pid(), SIGTERM); })) << c.what;
        ASSERT_EQ(kill(second.Pid(), SIGTERM), 0);
        EXPECT_EQ(second.Wait(120000), 0) << c.what;
        for (const auto& p : planted)
            EXPECT_TRUE(std::filesystem::exists(p)) << c.what << ": the second copy got past the lock";
        EXPECT_TRUE(first.Running()) << c.what;
        std::filesystem::remove_all(squatted);
    }
}

// Under a decimal-comma locale and under the Chinese one: the toolkit sets the
// process locale from the environment, and the stored total must not follow it.
class ProgramUnderLocale : public ::testing::TestWithParam<const char*> {};

// The stored total reads as value give or take the second or so the start
// took, written with a decimal point and no grouping, whatever the locale.
void ExpectStoredInTheProgramsNotation(const IniFile& ini, double value) {
    const std::string text = ini.ReadString("Options", "TotalPower", "");
    EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
    EXPECT_NEAR(ini.ReadFloat("Options", "TotalPower", 0), value, 0.001) << text;
}

TEST_P(ProgramUnderLocale, StoresTheSavedEnergyWhenTerminated) {
    locale_t generated = newlocale(LC_ALL_MASK, GetParam(), nullptr);
    ASSERT_NE(generated, nullptr) << GetParam() << " is not generated (scripts/setup.sh generates it)";
    freelocale(generated);
    ProgramFolder folder;
    folder.ini.WriteFloat("Options", "TotalPower", 1234.5);

    auto program = folder.Start(GetParam());
    ASSERT_GT(program->Pid(), 0);
    // The eight hours off are booked and stored five seconds in.
    ASSERT_TRUE(test::WaitFor([&] { return !folder.Marked(); }));
    ExpectStoredInTheProgramsNotation(folder.ini, 1236.5);
    ASSERT_TRUE(test::WaitFor([&] { return Catches(program->Pid(), SIGTERM); }));
    ASSERT_EQ(kill(program->Pid(), SIGTERM), 0);
    EXPECT_EQ(program->Reap(), 0);
    ExpectStoredInTheProgramsNotation(folder.ini, 1236.5);
}

INSTANTIATE_TEST_SUITE_P(Locales, ProgramUnderLocale, ::testing::Values("de_DE.UTF-8", "zh_CN.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
}  // namespace volten
