// The X11 backends against an Xvfb started by each test; xdotool plays the user.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hardware/linux/X11Display.h"
#include "hardware/linux/X11Idle.h"
#include "support/DesktopSession.h"
#include "support/Wait.h"

namespace volten {
namespace {

class X11Test : public ::testing::Test {
protected:
    void SetUp() override { ::unsetenv("WAYLAND_DISPLAY"); }
    void TearDown() override {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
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
    // The same X server as Xwayland of a Wayland session: its counter is not the user's.
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_EQ(idle.IdleMilliseconds(), 0u);
}

TEST_F(X11Test, WithoutDisplayIdleIsZeroAndMonitorOffDoesNothing) {
    for (const char* display : {"", ":7919"}) {
        SCOPED_TRACE(display);
        ::setenv("DISPLAY", display, 1);
        X11Idle idle;
        X11Display monitor;
        EXPECT_EQ(idle.IdleMilliseconds(), 0u);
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

}  // namespace
}  // namespace volten
