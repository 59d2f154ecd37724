// The backends the Linux platform chooses in each kind of session, decided from
// the environment: an X11 session on an Xvfb the test starts, a Wayland session
// whose X server (that Xvfb as its Xwayland) does not see all of the user's
// input, and no desktop at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "hardware/linux/AlsaMixer.h"
#include "hardware/linux/FetcherHttp.h"
#include "hardware/linux/KdeDpms.h"
#include "hardware/linux/LinuxPlatform.h"
#include "hardware/linux/LogindPower.h"
#include "hardware/linux/MutterDisplay.h"
#include "hardware/linux/MutterIdle.h"
#include "hardware/linux/ProcProcesses.h"
#include "hardware/linux/RandrGamma.h"
#include "hardware/linux/SysfsComponentNames.h"
#include "hardware/linux/SysfsPowerStatus.h"
#include "hardware/linux/TimerfdClockWatch.h"
#include "hardware/linux/UdevDevices.h"
#include "hardware/linux/WaylandIdle.h"
#include "hardware/linux/WlrGamma.h"
#include "hardware/linux/WlrOutputPower.h"
#include "hardware/linux/X11Display.h"
#include "hardware/linux/X11Idle.h"
#include "hardware/linux/X11TrayArea.h"
#include "hardware/linux/XdgAutorun.h"
#include "hardware/linux/XdgShellOpen.h"
#include "support/DesktopSession.h"
#include "support/HeadlessKWin.h"
#include "support/HeadlessMutter.h"
#include "support/HeadlessSway.h"
#include "support/RecordingUi.h"
#include "support/Wait.h"

namespace volten {
namespace {

template <class Backend, class Port>
bool Is(Port* port) {
    return dynamic_cast<Backend*>(port) != nullptr;
}

// DISPLAY and WAYLAND_DISPLAY as the test found them, put back after it.
class LinuxPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& [name, value] : saved_)
            if (const char* v = std::getenv(name)) value = v;
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) Set(name, value ? value->c_str() : nullptr);
    }
    static void Set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    std::pair<const char*, std::optional<std::string>> saved_[4] = {
        {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"XDG_RUNTIME_DIR", {}}, {"DBUS_SESSION_BUS_ADDRESS", {}}};
};

TEST_F(LinuxPlatformTest, EachSessionGetsTheBackendsThatServeThereTheDoNothingOnesElse) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::Xvfb x;
    const std::string server = x.DisplayName();
    // The X server's own idle counter: the user is away there.
    Set("DISPLAY", server.c_str());
    X11Idle serverCounter;
    ASSERT_TRUE(test::WaitFor([&] { return serverCounter.IdleMilliseconds() > 1200; }, std::chrono::seconds(10)));

    using Kind = Session::Kind;
    constexpr const char* kServer = "the test's X server";
    struct Case {
        const char* session;
        const char* display;  // nullptr: unset
        const char* wayland;  // nullptr: unset
        Kind kind;
        bool onXServer;  // monitor and tray area through the X server
        bool x11Idle;    // the idle time from the X server
    } cases[] = {
        {"X11", kServer, nullptr, Kind::kX11, true, true},
        {"X11, WAYLAND_DISPLAY empty", kServer, "", Kind::kX11, true, true},
        {"Wayland with Xwayland", kServer, "wayland-0", Kind::kWayland, true, false},
        {"Wayland without Xwayland", nullptr, "wayland-0", Kind::kWayland, false, false},
        {"none", nullptr, nullptr, Kind::kNone, false, false},
        {"none, DISPLAY empty", "", nullptr, Kind::kNone, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        Set("DISPLAY", c.display == kServer ? server.c_str() : c.display);
        Set("WAYLAND_DISPLAY", c.wayland);
        test::RecordingUi ui;
        LinuxPlatform linuxPlatform(ui, "caption");
        const Platform p = linuxPlatform.Get();
        EXPECT_EQ(linuxPlatform.CurrentSession().kind, c.kind);

        EXPECT_EQ(Is<X11Display>(p.display), c.onXServer);
        // Xwayland's gamma ramps do not reach the compositor's outputs.
        EXPECT_EQ(Is<RandrGamma>(p.gamma), c.kind == Kind::kX11);
        if (c.kind != Kind::kX11) {
            EXPECT_EQ(p.gamma, &NullGamma());
        }
        EXPECT_EQ(Is<X11TrayArea>(p.trayArea), c.onXServer);
        if (!c.onXServer) {
            EXPECT_EQ(p.display, &NullDisplay());
            EXPECT_EQ(p.trayArea, &NullTrayArea());
        }

        // Only an X11 session's server sees all input; elsewhere the user never
        // counts as away, though the X server's counter runs on.
        EXPECT_EQ(Is<X11Idle>(p.idle), c.x11Idle);
        if (c.x11Idle) {
            EXPECT_GT(p.idle->IdleMilliseconds(), 1200u);
            EXPECT_TRUE(p.idle->CanWatchReturn());
        } else {
            EXPECT_EQ(p.idle, &NullIdleTime());
            EXPECT_EQ(p.idle->IdleMilliseconds(), 0u);
            EXPECT_FALSE(p.idle->CanWatchReturn());
        }

        // What needs no desktop serves in every session.
        EXPECT_TRUE(Is<LogindPower>(p.power));
        EXPECT_TRUE(Is<SysfsPowerStatus>(p.powerStatus));
        EXPECT_TRUE(Is<AlsaMixer>(p.mixer));
        EXPECT_TRUE(Is<ProcProcesses>(p.processes));
        EXPECT_TRUE(Is<XdgShellOpen>(p.shell));
        EXPECT_TRUE(Is<UdevDevices>(p.devices));
        EXPECT_TRUE(Is<FetcherHttp>(p.http));
        EXPECT_TRUE(Is<SysfsComponentNames>(p.names));
        EXPECT_TRUE(Is<XdgAutorun>(p.autorun));
        EXPECT_TRUE(Is<TimerfdClockWatch>(p.clockWatch));
    }
}

// Which backend serves a port, by the protocol it speaks.
template <class Port>
std::string Served(Port* port) {
    if (Is<WlrOutputPower>(port)) return "wlr-output-power";
    if (Is<KdeDpms>(port)) return "kde-dpms";
    if (Is<MutterDisplay>(port)) return "mutter-display-config";
    if (Is<WlrGamma>(port)) return "wlr-gamma";
    if (Is<WaylandIdle>(port)) return "wayland-idle";
    if (Is<MutterIdle>(port)) return "mutter-idle-monitor";
    return "none";
}

// A Wayland session takes its idle time, its monitor switch and its gamma
// from what its compositor offers: wlroots' protocols on sway, KDE's DPMS on
// KWin, GNOME's D-Bus services on Mutter (no gamma on the last two).
TEST_F(LinuxPlatformTest, EachWaylandCompositorServesItsSession) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Set("DISPLAY", nullptr);
    Set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    struct Case {
        const char* compositor;
        const char* display;
        const char* gamma;
        const char* idle;
    };
    const Case cases[] = {
        {"sway", "wlr-output-power", "wlr-gamma", "wayland-idle"},
        {"KWin", "kde-dpms", "none", "wayland-idle"},
        {"Mutter", "mutter-display-config", "none", "mutter-idle-monitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compositor);
        std::unique_ptr<test::HeadlessSway> sway;
        std::unique_ptr<test::HeadlessKWin> kwin;
        std::unique_ptr<test::HeadlessMutter> mutter;
        const std::string name = c.compositor;
        if (name == "sway") {
            sway = std::make_unique<test::HeadlessSway>();
            ASSERT_TRUE(sway->Ready()) << sway->Log();
            sway->UseInThisProcess();
        } else if (name == "KWin") {
            if (!test::HeadlessKWin::Installed()) continue;
            kwin = std::make_unique<test::HeadlessKWin>();
            ASSERT_TRUE(kwin->Ready()) << kwin->Log();
            kwin->UseInThisProcess();
        } else {
            if (!test::HeadlessMutter::Installed()) continue;
            mutter = std::make_unique<test::HeadlessMutter>();
            ASSERT_TRUE(mutter->Ready()) << mutter->Log();
            mutter->UseInThisProcess();
        }
        test::RecordingUi ui;
        LinuxPlatform linuxPlatform(ui, "caption");
        EXPECT_EQ(linuxPlatform.CurrentSession().kind, Session::Kind::kWayland);
        const Platform p = linuxPlatform.Get();
        EXPECT_EQ(Served(p.display), c.display);
        EXPECT_EQ(Served(p.gamma), c.gamma);
        EXPECT_EQ(Served(p.idle), c.idle);
        EXPECT_TRUE(p.idle->CanWatchReturn());
        // Nobody types: the user counts as away after a few seconds.
        EXPECT_TRUE(test::WaitFor(
            [&] {
                QCoreApplication::processEvents();
                return p.idle->IdleMilliseconds() >= WaylandIdle::kNotifyAfterMs;
            },
            std::chrono::seconds(30)));
        Set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    }
}

}  // namespace
}  // namespace volten
