// The Windows platform gives each port it serves a backend of its own.
#include <gtest/gtest.h>

#include "hardware/win32/Win32Platform.h"
#include "support/RecordingUi.h"

namespace volten {
namespace {

TEST(Win32Platform, EveryPortWithAWindowsBackendGetsIt) {
    test::RecordingUi ui;
    const auto platform = MakeWin32Platform(ui, "沃腾星");
    const Platform p = platform->Get();
    EXPECT_NE(p.power, &NullPowerActions());
    EXPECT_NE(p.powerStatus, &NullPowerStatus());
    EXPECT_NE(p.display, &NullDisplay());
    EXPECT_NE(p.gamma, &NullGamma());
    EXPECT_NE(p.mixer, &NullMixer());
    EXPECT_NE(p.idle, &NullIdleTime());
    EXPECT_NE(p.processes, &NullProcesses());
    EXPECT_NE(p.shell, &NullShellOpen());
    EXPECT_NE(p.devices, &NullDeviceBackend());
    EXPECT_NE(p.http, &NullHttpClient());
    EXPECT_NE(p.names, &NullComponentNames());
    EXPECT_NE(p.autorun, &NullAutorun());
    EXPECT_NE(p.clockWatch, &NullClockWatch());
    EXPECT_NE(p.trayArea, &NullTrayArea());
    EXPECT_NE(p.fullScreen, &NullFullScreen());
    EXPECT_EQ(p.inhibitors, &NullInhibitors());
    // The process list is the real one: it holds this program.
    bool self = false;
    for (const std::string& name : p.processes->RunningExecutableNames())
        self = self || name == "win32_backend_tests.exe";
    EXPECT_TRUE(self);
}

}  // namespace
}  // namespace volten
