// The X11 backends against an Xvfb started by each test; xdotool plays the user.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ClientWindow.h"
#include "hardware/linux/X11Display.h"
#include "hardware/linux/X11FullScreen.h"
#include "hardware/linux/X11Idle.h"
#include "hardware/linux/X11TrayArea.h"
#include "support/Child.h"
#include "support/DesktopSession.h"
#include "support/Wait.h"

namespace volten {
namespace {

// Runs the event loop until fact holds (at most 10 s); false if it never did.
bool runLoopUntil(const std::function<bool()>& fact) {
    return test::WaitFor(
        [&] {
            QCoreApplication::processEvents();
            return fact();
        },
        std::chrono::seconds(10));
}

class X11Test : public ::testing::Test {
protected:
    void TearDown() override { ::unsetenv("DISPLAY"); }
};

TEST_F(X11Test, IdleTimeDropsOnInputAndGrowsWithWallTime) {
    test::Xvfb x;
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    X11Idle idle;
    for (const std::vector<std::string>& input :
         {std::vector<std::string>{"xdotool", "mousemove", "10", "20"}, {"xdotool", "key", "shift"}}) {
        SCOPED_TRACE(input[1]);
        // Let the idle time grow past a second, then act as the user.
        ASSERT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() > 1200; }, std::chrono::seconds(10)));
        ASSERT_EQ(test::RunProgram(input), 0);
        EXPECT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() < 1000; }));
    }
    const std::uint32_t first = idle.IdleMilliseconds();
    EXPECT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() >= first + 700; }, std::chrono::seconds(10)));
}

// The notification area is the window of the XEmbed tray host that owns the
// screen's tray selection: none before a host runs and after it ends.
TEST_F(X11Test, TheNotificationAreaIsTheTrayHostsWindow) {
    test::Xvfb x("640x480x24");
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    X11TrayArea tray;
    EXPECT_FALSE(tray.NotificationArea().has_value());
    std::optional<ScreenArea> area;
    {
        test::Child host({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "200",
                          "--height", "24", "--SetDockType", "true"});
        ASSERT_TRUE(test::WaitFor([&] { return (area = tray.NotificationArea()).has_value(); }));
        // trayer stands at the bottom right, 200 x 24.
        EXPECT_GE(area->left, 440);
        EXPECT_LE(area->left + area->width, 640);
        EXPECT_GE(area->top, 456);
        EXPECT_LE(area->top + area->height, 480);
        EXPECT_GT(area->width, 0);
    }
    EXPECT_TRUE(test::WaitFor([&] { return !tray.NotificationArea().has_value(); }));
}

// The full-screen window is the window manager's active window while its
// state holds full screen, named by its title; none before and after. The
// window's properties are set as an EWMH window manager sets them.
TEST_F(X11Test, TheFullScreenWindowIsTheActiveOneWhileItFillsTheScreen) {
    test::Xvfb x("640x480x24");
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    X11FullScreen backend;
    const std::string title = "演示文稿1 - Impress";
    test::ClientWindow w(title);
    ASSERT_TRUE(w.Opened());
    EXPECT_FALSE(backend.FullScreenWindow()) << "no window manager said anything";
    w.RecordActive(false);
    EXPECT_FALSE(backend.FullScreenWindow()) << "active, maximized, not full screen";
    w.RecordActive(true);
    EXPECT_EQ(backend.FullScreenWindow(), title);
    w.RecordActive(false);
    EXPECT_FALSE(backend.FullScreenWindow());
}

TEST_F(X11Test, ReturnIsReportedOnceByTheIdleAlarm) {
    test::Xvfb x;
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    X11Idle idle;
    ASSERT_TRUE(idle.CanWatchReturn());
    int returns = 0;
    ASSERT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() > 1200; }, std::chrono::seconds(10)));
    idle.WatchReturn(1000, [&] { ++returns; });
    // Idle growing on is no return.
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() > 2000; }));
    EXPECT_EQ(returns, 0);
    ASSERT_EQ(test::RunProgram({"xdotool", "mousemove", "30", "40"}), 0);
    EXPECT_TRUE(runLoopUntil([&] { return returns == 1; }));

    // Reported once: the next input goes unreported until the watch is armed again.
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() > 1200; }));
    ASSERT_EQ(test::RunProgram({"xdotool", "mousemove", "50", "60"}), 0);
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() < 1000; }));
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() > 1200; }));
    EXPECT_EQ(returns, 1);

    // Armed when the idle time is below the value already (the user came back
    // between a reading and the arming): reported all the same.
    idle.WatchReturn(idle.IdleMilliseconds() + 60000, [&] { ++returns; });
    EXPECT_TRUE(runLoopUntil([&] { return returns == 2; }));

    // Ended: input reports nothing.
    idle.WatchReturn(0, {});
    ASSERT_EQ(test::RunProgram({"xdotool", "mousemove", "70", "80"}), 0);
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() < 1000; }));
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() > 1200; }));
    EXPECT_EQ(returns, 2);
}

// The idle time reaching a value is reported once, when it does: input before
// then moves the moment on, and a value reached already is reported at once.
TEST_F(X11Test, IdleReachingAValueIsReportedByTheAlarm) {
    test::Xvfb x;
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    X11Idle idle;
    std::uint32_t reachedAt = 0;
    int reached = 0;
    ASSERT_EQ(test::RunProgram({"xdotool", "mousemove", "10", "10"}), 0);
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() < 500; }));
    ASSERT_TRUE(idle.WatchIdle(2500, [&] {
        ++reached;
        reachedAt = idle.IdleMilliseconds();
    }));
    // Input at about 1.5 s: the 2.5 s are counted from it.
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() > 1500; }));
    ASSERT_EQ(test::RunProgram({"xdotool", "mousemove", "20", "20"}), 0);
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() < 1000; }));
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(runLoopUntil([&] { return reached == 1; }));
    EXPECT_GE(reachedAt, 2400u);
    EXPECT_LT(reachedAt, 4000u);
    // Once: the idle time growing on reports nothing more.
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() > 4500; }));
    EXPECT_EQ(reached, 1);
    // A value reached already: reported all the same.
    ASSERT_TRUE(idle.WatchIdle(1000, [&] { ++reached; }));
    EXPECT_TRUE(runLoopUntil([&] { return reached == 2; }));
    // Ended: reaching the value reports nothing.
    ASSERT_EQ(test::RunProgram({"xdotool", "mousemove", "30", "30"}), 0);
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() < 500; }));
    ASSERT_TRUE(idle.WatchIdle(1000, [&] { ++reached; }));
    ASSERT_TRUE(idle.WatchIdle(0, {}));
    ASSERT_TRUE(runLoopUntil([&] { return idle.IdleMilliseconds() > 1500; }));
    EXPECT_EQ(reached, 2);
}

TEST_F(X11Test, WithoutDisplayIdleIsZeroAndMonitorOffDoesNothing) {
    for (const char* display : {"", ":7919"}) {
        SCOPED_TRACE(display);
        ::setenv("DISPLAY", display, 1);
        X11Idle idle;
        X11Display monitor;
        EXPECT_EQ(idle.IdleMilliseconds(), 0u);
        EXPECT_FALSE(idle.CanWatchReturn());
        monitor.TurnMonitorOff();
    }
}

TEST_F(X11Test, MonitorOffOnServerWithoutDpmsLeavesTheSessionAlone) {
    test::Xvfb x;
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    X11Display monitor;
    X11Idle idle;
    ASSERT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() > 300; }));
    monitor.TurnMonitorOff();
    monitor.TurnMonitorOff();
    // The server and our connection to it are still there, and no input was faked.
    EXPECT_EQ(test::RunProgram({"xdpyinfo"}), 0);
    EXPECT_GT(idle.IdleMilliseconds(), 300u);
}

// This process's open sockets (an X connection is one).
int OpenSockets() {
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec).string().rfind("socket:", 0) == 0) ++n;
    }
    return n;
}

// The request backends share one connection, which lasts while any of them does.
TEST_F(X11Test, TheBackendsShareOneConnectionWhileAnyHoldsIt) {
    test::Xvfb x("640x480x24");
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    const int before = OpenSockets();
    {
        auto tray = std::make_optional<X11TrayArea>();
        X11Idle idle;
        X11FullScreen fullScreen;
        EXPECT_FALSE(tray->NotificationArea().has_value());
        EXPECT_FALSE(fullScreen.FullScreenWindow().has_value());
        ASSERT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() > 300; }));
        EXPECT_EQ(OpenSockets(), before + 1);
        // The first holder gone, the others still reach the server.
        tray.reset();
        const std::uint32_t first = idle.IdleMilliseconds();
        EXPECT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() >= first + 300; }));
        EXPECT_FALSE(fullScreen.FullScreenWindow().has_value());
    }
    EXPECT_EQ(OpenSockets(), before);
    // A backend made afterwards opens it again.
    X11Idle again;
    EXPECT_TRUE(test::WaitFor([&] { return again.IdleMilliseconds() > 0; }));
    EXPECT_EQ(OpenSockets(), before + 1);
}

}  // namespace
}  // namespace volten
