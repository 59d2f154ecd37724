// A Platform nobody filled in: every port is there and answers "unknown" or
// "refused", as its interface states for failure.
#include <gtest/gtest.h>

#include "hardware/Platform.h"

namespace volten {
namespace {

TEST(NullPlatform, EveryPortIsPresentAndRefusesOrAnswersUnknown) {
    // A default-constructed Platform with no backend set; the assertions below require every port
    // pointer to be non-null, so the calls further down need no check.
    Platform p;
    ASSERT_NE(p.power, nullptr);
    ASSERT_NE(p.powerStatus, nullptr);
    ASSERT_NE(p.display, nullptr);
    ASSERT_NE(p.backlight, nullptr);
    ASSERT_NE(p.mixer, nullptr);
    ASSERT_NE(p.idle, nullptr);
    ASSERT_NE(p.processes, nullptr);
    ASSERT_NE(p.shell, nullptr);
    ASSERT_NE(p.devices, nullptr);
    ASSERT_NE(p.http, nullptr);
    ASSERT_NE(p.names, nullptr);
    ASSERT_NE(p.autorun, nullptr);
    ASSERT_NE(p.clockWatch, nullptr);
    ASSERT_NE(p.trayArea, nullptr);
    ASSERT_NE(p.inhibitors, nullptr);
    ASSERT_NE(p.fullScreen, nullptr);
    ASSERT_NE(p.sessionLock, nullptr);
    ASSERT_NE(p.sound, nullptr);

    // Every power action code must return 0 from the null port.
    for (int code : {paLogOff, paReboot, paShutdown, paForceShutdown, paStandby, paHibernate})
        EXPECT_EQ(p.power->ExecutePowerAction(code), 0) << code;
    EXPECT_FALSE(p.power->CanStandby());
    EXPECT_FALSE(p.power->CanHibernate());
    // LockComputer, TurnMonitorOff, Watch and the other calls without a result are checked only by
    // being made: each must return without crashing or throwing.
    p.power->LockComputer();
    EXPECT_FALSE(p.powerStatus->IsBatteryPowered());
    p.display->TurnMonitorOff();
    EXPECT_FALSE(p.backlight->Present());
    EXPECT_FALSE(p.backlight->SetLevel(60));
    EXPECT_EQ(p.backlight->Level(), std::nullopt);
    p.mixer->SetMixerMute(kSpeakers, true);
    EXPECT_FALSE(p.mixer->GetMixerMute(kSpeakers));  // the mute set above changed nothing
    EXPECT_EQ(p.idle->IdleMilliseconds(), 0u);
    EXPECT_TRUE(p.inhibitors->Blocking().empty());
    EXPECT_FALSE(p.fullScreen->FullScreenWindow());
    EXPECT_TRUE(p.sound->Playing().empty());
    EXPECT_FALSE(p.sessionLock->WaitLocked(60000));  // at once: this is no virtual loop
    EXPECT_TRUE(p.processes->RunningExecutableNames().empty());
    EXPECT_FALSE(p.shell->OpenWithDefaultProgram("/tmp"));
    // Every kind from 0 to kDeviceKindCount - 1 is asked: none lists a device, and disabling a
    // made-up path is refused.
    for (int k = 0; k < kDeviceKindCount; ++k) {
        const auto kind = static_cast<DeviceKind>(k);
        EXPECT_TRUE(p.devices->ListDevices(kind).empty()) << k;
        EXPECT_FALSE(p.devices->SetDeviceState(kind, DeviceEntry{"/sys/devices/x", false}, DICS_DISABLE)) << k;
    }
    EXPECT_EQ(p.devices->MonitorName(), "");
    EXPECT_EQ(p.devices->DisplayAdapterName(), "");
    bool delivered = false;
    // The callback sets delivered, so the test can see that a failed fetch delivers nothing and
    // leaves the fetcher not running.
    auto fetcher = p.http->CreateHttpGet({}, [&](const std::string&) { delivered = true; });
    fetcher->Get("http://127.0.0.1:1/update.txt");  // a fetch that failed at once
    EXPECT_FALSE(fetcher->Running());
    EXPECT_FALSE(delivered);
    EXPECT_EQ(p.names->GetProcessorName(), "");
    // The WMI query answers "Unknown" rather than the empty string the processor name gives above.
    EXPECT_EQ(p.names->QueryWmiProperty("Win32_DiskDrive", "Model"), "Unknown");
    p.autorun->SetAutorun(true);
    EXPECT_FALSE(p.autorun->IsAutorunOn());  // the switch above changed nothing
    p.clockWatch->Watch([] {});
    EXPECT_FALSE(p.trayArea->NotificationArea().has_value());
}

}  // namespace
}  // namespace volten
