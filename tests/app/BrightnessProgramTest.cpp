// The real program and the screen's gamma ramps: the stored level applied at
// start on Xorg with the dummy driver, and the program ending while its
// brightness dialog is open on a desktop (Xvfb with a tray host).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "config/IniFile.h"
#include "hardware/linux/RandrGamma.h"
#include "screen/Brightness.h"
#include "support/DesktopSession.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

// Copies the program into the test's folder, where it reads and writes config.dll, and makes the
// run folder used as XDG_RUNTIME_DIR, open to the owner only.
std::string CopyProgram(const test::TempDir& dir) {
    const std::string exe = dir.File("volten");
    std::filesystem::copy_file(VOLTEN_EXE, exe);
    std::filesystem::create_directory(dir.File("run"));
    std::filesystem::permissions(dir.File("run"), std::filesystem::perms::owner_all);
    return exe;
}

// The first line a program prints, with the desktop's environment.
std::string FirstLine(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    // Waits up to 20 s for the program; an empty output gives an empty line.
    test::Child p(argv, env, test::Child::Pipes{});
    p.Wait(20000);
    std::istringstream in(p.Output());
    std::string line;
    std::getline(in, line);
    return line;
}

class BrightnessProgram : public ::testing::Test {
protected:
    // The tests point this process's DISPLAY at their server before making a RandrGamma; it is
    // taken out so the next test starts without it.
    void TearDown() override { ::unsetenv("DISPLAY"); }
};

TEST_F(BrightnessProgram, TheStoredLevelIsAppliedClampedAtStart) {
    test::DummyXorg x;
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    RandrGamma probe;
    // Each pair is the stored level and the ramp expected: 200 and 99 apply as stored, -300
    // applies as 0.
    for (auto [stored, applied] : {std::pair{200, 200}, {-300, 0}, {99, 99}}) {
        SCOPED_TRACE(stored);
        test::TempDir dir;
        const std::string exe = CopyProgram(dir);
        IniFile(dir.File("config.dll")).WriteInteger("Monitor", "Brightness", stored);
        test::Child program(
            {exe},
            {{"DISPLAY", x.DisplayName()}, {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", dir.File("run")}});
        // The probe is polled until the server's ramp reads the applied level; an unreadable ramp
        // prints -999 in the message.
        EXPECT_TRUE(test::WaitFor([&] { return GetScreenBrightness(probe) == applied; }))
            << "the server's ramp reads " << GetScreenBrightness(probe).value_or(-999);
        EXPECT_TRUE(program.Running());
        program.Stop();
        EXPECT_EQ(IniFile(dir.File("config.dll")).ReadInteger("Monitor", "Brightness", 0), stored)
            << "the stored level stays as it was";
    }
}

TEST_F(BrightnessProgram, EndingTheProgramUnderTheDialogStoresTheLevelItShows) {
    // A desktop with a tray host, where the program's tray icon shows up as a host line.
    test::DesktopSession desktop(true);
    ::setenv("DISPLAY", desktop.Env().at("DISPLAY").c_str(), 1);
    test::TempDir dir;
    const std::string exe = CopyProgram(dir);
    IniFile ini(dir.File("config.dll"));
    ini.WriteInteger("Options", "NoSplash", 1);
    ini.WriteInteger("Monitor", "Brightness", 90);
    test::Child program({exe}, desktop.Env());
    // The icon's line; its second word is the bus name used below, taken from index 5 up to the
    // next space, or to the line's end without one.
    const std::string item = desktop.WaitForHostLine("item ");
    ASSERT_FALSE(item.empty()) << "no tray icon";
    RandrGamma other;  // another program that drives the same ramp
    ASSERT_TRUE(test::WaitFor([&] { return GetScreenBrightness(other) == 90; })) << "the start applies 90";
    // Set after the start applied 90, so the 150 the dialog shows and stores can only come from
    // the ramp as it now is, not from the file.
    SetScreenBrightness(other, 150);  // the last one to set the ramp wins

    // The icon's activation shows the main window; its settings tab, then "屏幕省电设置".
    const std::string service = item.substr(5, item.find(' ', 5) - 5);
    test::Child({"dbus-send", "--session", "--type=method_call", "--dest=" + service, "/StatusNotifierItem",
                 "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0"},
                desktop.Env())
        .Wait(20000);
    std::string window;
    ASSERT_TRUE(test::WaitFor([&] {
        window = FirstLine({"xdotool", "search", "--onlyvisible", "--name", "Volten"}, desktop.Env());
        return !window.empty();
    })) << "the main window was not shown";
    std::map<std::string, int> geometry;
    // getwindowgeometry --shell prints KEY=VALUE lines; it is polled until X and Y, the window's
    // top-left, are read.
    ASSERT_TRUE(test::WaitFor([&] {
        test::Child g({"xdotool", "getwindowgeometry", "--shell", window}, desktop.Env(), test::Child::Pipes{});
        g.Wait(20000);
        std::istringstream in(g.Output());
        for (std::string l; std::getline(in, l);)
            if (auto eq = l.find('='); eq != std::string::npos)
                geometry[l.substr(0, eq)] = std::atoi(l.c_str() + eq + 1);
        return geometry.count("X") && geometry.count("Y");
    }));
    const int x = geometry["X"], y = geometry["Y"];
    // Clicks at an offset from the window's top-left, so the offsets below are positions inside
    // the main window.
    auto click = [&](int dx, int dy) {
        test::Child({"xdotool", "mousemove", "--sync", std::to_string(x + dx), std::to_string(y + dy), "click", "1"},
                    desktop.Env())
            .Wait(20000);
    };
    std::string dialog;
    // Both clicks are repeated every 500 ms for up to 30 s, until a visible window with the
    // dialog's title exists.
    ASSERT_TRUE(test::WaitFor(
        [&] {
            click(79 + 36, 111 + 12);        // the 省电设置 tab
            click(13 + 22, 111 + 101 + 21);  // the icon of "屏幕省电设置"
            dialog = FirstLine({"xdotool", "search", "--onlyvisible", "--name", "屏幕省电设置"}, desktop.Env());
            return !dialog.empty();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(500)))
        << "the brightness dialog did not open";

    ::kill(program.Pid(), SIGTERM);
    // SIGTERM while the dialog is open: the program has to end with code 0, store the dialog's 150
    // and leave the ramp at 150.
    EXPECT_EQ(program.Wait(20000), 0) << "the program ends under its dialog";
    EXPECT_EQ(ini.ReadInteger("Monitor", "Brightness", 0), 150) << "the level the dialog showed is stored";
    EXPECT_EQ(GetScreenBrightness(other), 150);
}

}  // namespace
}  // namespace volten
