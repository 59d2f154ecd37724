// The real program on a desktop of its own (Xvfb, a session bus with a
// StatusNotifierItem host and the accessibility bus, python-dbusmock's logind
// on a private system bus): another program's idle block holds the leave
// state; the tray menu and, read by a screen reader, the main window say who
// holds it; once it is released the leave state and the countdown come a
// whole idle period later, not at once. Takes about three minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "config/IniFile.h"
#include "support/Child.h"
#include "support/DbusMock.h"
#include "support/DesktopSession.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

using namespace std::chrono_literals;
using test::Child;

constexpr const char* kCountdownTitle = "沃腾星 - 进入离开状态";

// Holds a logind block inhibitor on idle until its standard input closes.
constexpr const char* kHolder = R"(
import sys, dbus
bus = dbus.bus.BusConnection(sys.argv[1])
manager = dbus.Interface(bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1"),
                         "org.freedesktop.login1.Manager")
fd = manager.Inhibit("idle", "mpv", "Playing video", "block")
print("held", flush=True)
sys.stdin.read()
)";

// Tells logind's watchers that its block list changed, as logind does.
constexpr const char* kAnnounce = R"(
import sys, dbus
bus = dbus.bus.BusConnection(sys.argv[1])
mock = dbus.Interface(bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1"), "org.freedesktop.DBus.Mock")
mock.EmitSignal("org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as",
                ["org.freedesktop.login1.Manager",
                 dbus.Dictionary({"BlockInhibited": dbus.String("", variant_level=1)}, signature="sv"),
                 dbus.Array([], signature="s")])
)";

class ProgramAwake : public ::testing::Test {
protected:
    ProgramAwake() : desktop_(true, true) {}

    void SetUp() override {
        // logind on a system bus of its own.
        bus_ = std::make_unique<test::PrivateBus>(dir_.File("system_bus"), "DBUS_SYSTEM_BUS_ADDRESS");
        ASSERT_TRUE(bus_->Connected());
        systemBus_ = bus_->Address();
        logind_ = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--system", "-t", "logind", "-l",
                                     dir_.File("logind.log")},
            std::map<std::string, std::string>{{"DBUS_SYSTEM_BUS_ADDRESS", systemBus_}}, dir_.File("mock.out"));
        ASSERT_TRUE(test::WaitFor([&] { return Python(kAddSession) == 0; }, 30s)) << test::ReadFile(dir_.File("mock.out"));
    }

    int Python(const std::string& code) { return test::RunProgram({"/usr/bin/python3", "-c", code, systemBus_}); }
    int Calls(const std::string& method) {
        const std::string log = test::ReadFile(dir_.File("logind.log"));
        int n = 0;
        for (size_t at = log.find(" " + method); at != std::string::npos; at = log.find(" " + method, at + 1)) {
            const char after = at + 1 + method.size() < log.size() ? log[at + 1 + method.size()] : '\n';
            n += after == ' ' || after == '\n';
        }
        return n;
    }
    int Locks() { return Calls("LockSession") + Calls("Lock"); }
    std::string Run(const std::vector<std::string>& argv) {
        std::string out;
        auto env = desktop_.Env();
        env["LC_ALL"] = "C.UTF-8";
        test::RunProgram(argv, &out, env);
        return out;
    }
    bool CountdownShown() { return !Run({"xdotool", "search", "--onlyvisible", "--name", kCountdownTitle}).empty(); }

    void StartProgram() {
        std::filesystem::copy_file(VOLTEN_EXE, dir_.File("volten"));
        IniFile ini(dir_.File("config.dll"));
        ini.WriteInteger("Options", "NoSplash", 1);
        ini.WriteString("Options", "WebServer", "http://127.0.0.1:9");
        for (const char* prefix : {"", "UD_"}) {
            ini.WriteInteger("Leave", std::string(prefix) + "LeaveTime", 1);
            ini.WriteInteger("Leave", std::string(prefix) + "CloseWindowsTime", 2);
            ini.WriteInteger("Leave", std::string(prefix) + "ColseSystemMode", 0);
        }
        ini.WriteInteger("Leave", "NoSound", 0);
        std::filesystem::create_directories(dir_.File("home"));
        auto env = desktop_.Env();
        env["HOME"] = dir_.File("home");
        env["XDG_CONFIG_HOME"] = dir_.File("home/.config");
        env["DBUS_SYSTEM_BUS_ADDRESS"] = systemBus_;
        env["XDG_SESSION_ID"] = "auto";
        Run({"xdotool", "mousemove", "5", "5", "mousemove", "6", "6"});  // idle counts from here
        program_ = std::make_unique<Child>(std::vector<std::string>{dir_.File("volten")}, env, dir_.File("volten.log"));
    }

    static constexpr const char* kAddSession = R"(
import sys, dbus, os
bus = dbus.bus.BusConnection(sys.argv[1])
mock = dbus.Interface(bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1"), "org.freedesktop.DBus.Mock")
mock.AddSession("auto", "seat0", dbus.UInt32(os.getuid()), "user", True)
)";

    test::DesktopSession desktop_;
    test::TempDir dir_;
    std::string systemBus_;
    std::unique_ptr<test::PrivateBus> bus_;
    std::unique_ptr<Child> logind_, program_;
};

TEST_F(ProgramAwake, AnIdleBlockHoldsTheLeaveStateIsShownByNameAndIdleCountsFromItsEnd) {
    auto holder = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/python3", "-c", kHolder, systemBus_},
                                          std::map<std::string, std::string>{}, Child::Pipes{});
    ASSERT_TRUE(test::WaitFor([&] { return holder->Output().find("held") != std::string::npos; }));
    const auto start = std::chrono::steady_clock::now();
    StartProgram();

    // The tray menu names it, and the settings item opens the main window.
    const std::string item = desktop_.WaitForHostLine("item ", 30000);
    ASSERT_FALSE(item.empty()) << test::ReadFile(dir_.File("volten.log"));
    const std::string service = item.substr(5);
    std::string settingsId;
    bool named = false;
    for (const std::string& line : desktop_.HostReply("menu " + service, {"menu-end", "menu-error"})) {
        if (line.find("mpv：阻止进入离开状态（Playing video）") != std::string::npos) named = true;
        if (line.find("设置") != std::string::npos && line.rfind("menu-item ", 0) == 0 && settingsId.empty())
            settingsId = line.substr(10, line.find('\t') - 10);
    }
    EXPECT_TRUE(named) << "the tray menu lists the block";
    ASSERT_FALSE(settingsId.empty());
    desktop_.HostCommand("menu-click " + service + " " + settingsId);

    // A screen reader finds the reason in the main window.
    std::string tree;
    EXPECT_TRUE(test::WaitFor(
        [&] {
            tree = desktop_.ReadAccessibleTree(program_->Pid(), true);
            return tree.find("\t暂不节能的原因\tmpv：阻止进入离开状态（Playing video）") != std::string::npos;
        },
        30s))
        << tree;

    // Held past the leave time: no lock, no countdown.
    const auto heldFor = std::chrono::duration_cast<std::chrono::milliseconds>(
        70s - (std::chrono::steady_clock::now() - start));
    EXPECT_FALSE(test::WaitFor([&] { return Locks() > 0; }, std::max<std::chrono::milliseconds>(heldFor, 5s)));
    EXPECT_FALSE(CountdownShown());

    // Released: idle counts from now, so nothing happens at once.
    holder.reset();
    ASSERT_EQ(Python(kAnnounce), 0);
    EXPECT_FALSE(test::WaitFor([&] { return Locks() > 0; }, 40s)) << "the lock came before a whole leave time";
    EXPECT_TRUE(test::WaitFor([&] { return Locks() > 0; }, 40s)) << "the lock a leave time after the release";
    EXPECT_TRUE(test::WaitFor([&] { return CountdownShown(); }, 70s)) << "the countdown a final time after the release";
    // Any input cancels it; nothing sleeps.
    Run({"xdotool", "mousemove", "400", "300", "mousemove", "420", "320"});
    EXPECT_TRUE(test::WaitFor([&] { return !CountdownShown(); }, 10s));
    EXPECT_EQ(Calls("Suspend"), 0);
    EXPECT_TRUE(program_->Running()) << test::ReadFile(dir_.File("volten.log"));
}

}  // namespace
}  // namespace volten
