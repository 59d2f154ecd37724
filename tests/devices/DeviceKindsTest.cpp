// The device kinds' rules in virtual time, over a scripted device backend.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/MainState.h"
#include "core/VirtualTime.h"
#include "devices/DeviceKinds.h"
#include "hardware/DeviceBackend.h"
#include "hardware/Platform.h"
#include "power/Savings.h"
#include "support/FixedPowerStatus.h"
#include "support/RecordingBalloons.h"
#include "support/RecordingUi.h"
#include "support/ScriptedDevices.h"
#include "support/TempDir.h"

namespace volten {
namespace {

// Also their index order: expected tables are indexed by the kind, so CDROM is 0 and Bluetooth is
// 5.
constexpr DeviceKind kAllKinds[] = {CDROM, Floppy, Modem, PCMCIA, Infrared, Bluetooth};

// Members are built in declaration order, each on the ones above it: the account writes to the
// settings file and the view, and the kinds run their timers on the virtual clock and credit the
// account.
class DeviceKindsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    VirtualTime vt{46000.5};
    test::RecordingBalloons balloons;
    MainView view;
    Savings savings{settings, vt, balloons, view};
    test::ScriptedDevices backend;
    DeviceKinds kinds{vt, backend, savings};

    // What the leave state does with the kinds on entering and on return.
    void LeaveRoundTrip(std::int64_t awayMs) {
        // Entering leave: each present kind that the user has not disabled gets its timer
        // restarted and is switched off.
        for (DeviceKind k : kAllKinds) {
            if (kinds.State(k).Present && !kinds.State(k).UserDisabled) {
                kinds.KindTimer(k).SetEnabled(true);
                kinds.SetDeviceKindState(k, DICS_DISABLE);
            }
        }
        vt.Advance(awayMs);
        // Returning: every kind not disabled by the user, present or not, is switched back on and
        // its timer stopped. An absent kind makes no backend call.
        for (DeviceKind k : kAllKinds) {
            if (!kinds.State(k).UserDisabled) {
                kinds.SetDeviceKindState(k, DICS_ENABLE);
                kinds.KindTimer(k).SetEnabled(false);
            }
        }
    }
};

// Intervals are in milliseconds, from five minutes for the CD-ROM up to eleven for Bluetooth. All
// six timers run before any scan.
TEST_F(DeviceKindsTest, TimersStartEnabledWithTheirNamesAndIntervals) {
    const std::pair<const char*, int> expected[] = {
        {"TimerCDROMOptimize", 300000},  {"TimerFloppyOptimize", 360000},   {"TimerModemOptimize", 480000},
        {"TimerPCMCIAOptimize", 540000}, {"TimerInfraredOptimize", 420000}, {"TimerBluetoothOptimize", 660000},
    };
    for (DeviceKind k : kAllKinds) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kinds.KindTimer(k).Name(), expected[k].first);
        EXPECT_EQ(kinds.KindTimer(k).Interval(), expected[k].second);
        EXPECT_TRUE(kinds.KindTimer(k).Enabled());
    }
}

TEST_F(DeviceKindsTest, AbsentKindsTimersStopAtTheScanAndCreditNothing) {
    backend.Add(CDROM, "sr0", true);
    kinds.ScanDevices();
    EXPECT_TRUE(kinds.State(CDROM).Present);
    EXPECT_TRUE(kinds.KindTimer(CDROM).Enabled());
    // The floppy is absent: its timer does not wait for a tick that would only stop it.
    EXPECT_FALSE(kinds.KindTimer(Floppy).Enabled());
    EXPECT_FALSE(kinds.State(Floppy).Present);
    vt.Advance(1020000);
    for (DeviceKind k : {Floppy, Modem, PCMCIA, Infrared, Bluetooth}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(kinds.KindTimer(k).Enabled());
    }
    // Only the CD-ROM credited: 3 ticks by 1 020 000 ms.
    EXPECT_TRUE(kinds.KindTimer(CDROM).Enabled());
    // A tick credits the interval in seconds times the kind's watts over 3 600 000: 300 s at 20 W
    // is 6000/3600000, about 0.0016667.
    EXPECT_NEAR(savings.totalPower, 3 * 300.0 * 20 / 3600000, 1e-12);
}

// Each case builds its own clock, account and backend, so the total starts at zero. The watts are
// 20 or 8 for the CD-ROM, 5 or 3 for the floppy and 5 or 2 for the others, the second figure under
// batteryFlag -1.
TEST_F(DeviceKindsTest, UserDisabledKindCreditsEveryTickByItsWatts) {
    struct Case {
        DeviceKind kind;
        int batteryFlag;
        double perTick;
    };
    const Case cases[] = {
        {CDROM, 0, 300.0 * 20 / 3600000},    {CDROM, -1, 300.0 * 8 / 3600000},    {Floppy, 0, 360.0 * 5 / 3600000},
        {Floppy, -1, 360.0 * 3 / 3600000},   {Modem, 0, 480.0 * 5 / 3600000},     {Modem, -1, 480.0 * 2 / 3600000},
        {PCMCIA, 0, 540.0 * 5 / 3600000},    {PCMCIA, -1, 540.0 * 2 / 3600000},   {Infrared, 0, 420.0 * 5 / 3600000},
        {Infrared, -1, 420.0 * 2 / 3600000}, {Bluetooth, 0, 660.0 * 5 / 3600000}, {Bluetooth, -1, 660.0 * 2 / 3600000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " battery " << c.batteryFlag);
        VirtualTime time(46000.5);
        Savings s(settings, time, balloons, view);
        s.batteryFlag = c.batteryFlag;
        test::ScriptedDevices b;
        b.Add(c.kind, "dev", true);
        DeviceKinds k(time, b, s);
        k.ScanDevices();
        const int interval = KindInfo(c.kind).intervalMs;
        // There is no credit one millisecond early; the tick at exactly the interval credits and
        // marks the savings dirty.
        time.Advance(interval - 1);
        EXPECT_EQ(s.totalPower, 0);
        time.Advance(1);
        EXPECT_NEAR(s.totalPower, c.perTick, 1e-12);
        EXPECT_TRUE(s.savingsDirty);
        time.Advance(interval);
        EXPECT_NEAR(s.totalPower, 2 * c.perTick, 1e-12);
    }
}

TEST_F(DeviceKindsTest, CdromFoundDisabledCreditsAboutOneSixtiethOfAWattHourEvery300s) {
    backend.Add(CDROM, "sr0", true);
    kinds.ScanDevices();
    // A CD-ROM added disabled makes the kind user-disabled at the scan.
    EXPECT_TRUE(kinds.State(CDROM).UserDisabled);
    vt.Advance(300000);
    EXPECT_NEAR(savings.totalPower, 0.0016667, 5e-8);
    // The view shows the rounded total: 0.0016667 at four decimals is 0.0017.
    EXPECT_EQ(FormatFloat("#,##0.0000", view.savedKwh, LocaleConventions::ZhCn()), "0.0017");
    // The leave state leaves a user-disabled kind alone.
    backend.calls.clear();
    LeaveRoundTrip(600000);
    EXPECT_TRUE(backend.calls.empty());
    // Its timer kept running through the leave: ticks at 300 000, 600 000 and 900 000 ms make
    // three credits.
    EXPECT_NEAR(savings.totalPower, 3 * 0.00166666666, 1e-9);
}

TEST_F(DeviceKindsTest, CreditFollowsTheTimersCurrentInterval) {
    backend.Add(CDROM, "sr0", true);
    kinds.ScanDevices();
    // The interval change restarts the period, and the tick credits 60 s, not 300.
    kinds.KindTimer(CDROM).SetInterval(60000);
    vt.Advance(60000);
    EXPECT_NEAR(savings.totalPower, 60.0 * 20 / 3600000, 1e-12);
}

TEST_F(DeviceKindsTest, TwoCdromsTheLastDecidesAndBothAreSwitched) {
    backend.Add(CDROM, "sr0", true);
    backend.Add(CDROM, "sr1", false);
    // sr1, found enabled, is scanned last and decides: the kind is not user-disabled.
    kinds.ScanDevices();
    EXPECT_TRUE(kinds.State(CDROM).Present);
    EXPECT_FALSE(kinds.State(CDROM).UserDisabled);

    // Switching walks every device of the kind in order.
    EXPECT_TRUE(kinds.SetDeviceKindState(CDROM, DICS_DISABLE));
    EXPECT_EQ(backend.calls,
              (std::vector<std::pair<std::string, DeviceAction>>{{"sr0", DICS_DISABLE}, {"sr1", DICS_DISABLE}}));
    EXPECT_TRUE(backend.Disabled(CDROM, "sr0"));
    EXPECT_TRUE(backend.Disabled(CDROM, "sr1"));

    // A refusal on the first device does not stop the walk; the last one answers.
    backend.refused = {"sr0"};
    // The answer is the last device's: sr0 refused and stays off, sr1 was switched, so the answer
    // is true.
    EXPECT_TRUE(kinds.SetDeviceKindState(CDROM, DICS_ENABLE));
    EXPECT_TRUE(backend.Disabled(CDROM, "sr0"));
    EXPECT_FALSE(backend.Disabled(CDROM, "sr1"));
    backend.refused = {"sr1"};
    // Now sr1 refuses, so the answer is false, though sr0 was switched on.
    EXPECT_FALSE(kinds.SetDeviceKindState(CDROM, DICS_ENABLE));
    EXPECT_FALSE(backend.Disabled(CDROM, "sr0"));
}

TEST_F(DeviceKindsTest, KindWithoutDevicesAnswersFalseWithoutSwitching) {
    kinds.ScanDevices();
    for (DeviceKind k : kAllKinds) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(kinds.SetDeviceKindState(k, DICS_DISABLE));
        EXPECT_FALSE(kinds.State(k).Present);
    }
    EXPECT_TRUE(backend.calls.empty());

    // The kind stays absent and says why: no device found.
    for (DeviceKind k : {CDROM, Floppy, Modem, PCMCIA, Infrared, Bluetooth})
        EXPECT_EQ(kinds.State(k).Why, DeviceUnavailable::NoDevice);

    // With the do-nothing backend every kind is absent, and unsupported here.
    DeviceKinds none(vt, NullDeviceBackend(), savings);
    none.ScanDevices();
    EXPECT_FALSE(none.SetDeviceKindState(CDROM, DICS_DISABLE));
    EXPECT_FALSE(none.State(CDROM).Present);
    EXPECT_EQ(none.State(CDROM).Why, DeviceUnavailable::Unsupported);
}

TEST_F(DeviceKindsTest, ModemDisabledByTheUserSurvivesALeaveAndReenablingEndsItsCredit) {
    backend.Add(Modem, "modem", false);
    backend.Add(CDROM, "sr0", false);
    kinds.ScanDevices();
    const double perTick = 480.0 * 5 / 3600000;

    kinds.ApplyUserDeviceChoice(Modem, DICS_DISABLE);
    EXPECT_TRUE(backend.Disabled(Modem, "modem"));
    EXPECT_TRUE(kinds.State(Modem).UserDisabled);
    EXPECT_TRUE(kinds.KindTimer(Modem).Enabled());

    // The leave state switches the CD-ROM off and back; the modem stays off and
    // keeps crediting; the CD-ROM, off only for the leave, earns nothing.
    LeaveRoundTrip(480000);
    EXPECT_TRUE(backend.Disabled(Modem, "modem"));
    EXPECT_FALSE(backend.Disabled(CDROM, "sr0"));
    EXPECT_FALSE(kinds.KindTimer(CDROM).Enabled());
    // Only the modem's tick at 480 000 ms credited; the CD-ROM's ticks during the leave add
    // nothing.
    EXPECT_NEAR(savings.totalPower, perTick, 1e-12);
    vt.Advance(480000);
    EXPECT_NEAR(savings.totalPower, 2 * perTick, 1e-12);

    kinds.ApplyUserDeviceChoice(Modem, DICS_ENABLE);
    EXPECT_FALSE(backend.Disabled(Modem, "modem"));
    EXPECT_FALSE(kinds.State(Modem).UserDisabled);
    // Giving the kind back to the user stops its timer, which ends the credit.
    EXPECT_FALSE(kinds.KindTimer(Modem).Enabled());

    // Now the leave state switches the modem too, and it earns nothing.
    backend.calls.clear();
    LeaveRoundTrip(960000);
    // Calls follow kAllKinds order within each pass: the CD-ROM before the modem, all off and then
    // all on.
    EXPECT_EQ(backend.calls,
              (std::vector<std::pair<std::string, DeviceAction>>{
                  {"sr0", DICS_DISABLE}, {"modem", DICS_DISABLE}, {"sr0", DICS_ENABLE}, {"modem", DICS_ENABLE}}));
    EXPECT_FALSE(backend.Disabled(Modem, "modem"));
    // 960 000 ms, two modem periods, add nothing now.
    EXPECT_NEAR(savings.totalPower, 2 * perTick, 1e-12);
}

TEST_F(DeviceKindsTest, RefusedChangeStillFollowsTheUser) {
    backend.Add(Bluetooth, "hci0", false);
    backend.refused = {"hci0"};
    kinds.ScanDevices();
    kinds.ApplyUserDeviceChoice(Bluetooth, DICS_DISABLE);
    // The backend refused, so the device is still on, yet the kind counts as user-disabled and
    // credits.
    EXPECT_FALSE(backend.Disabled(Bluetooth, "hci0"));
    EXPECT_TRUE(kinds.State(Bluetooth).UserDisabled);
    vt.Advance(660000);
    EXPECT_NEAR(savings.totalPower, 660.0 * 5 / 3600000, 1e-12);
    kinds.ApplyUserDeviceChoice(Bluetooth, DICS_ENABLE);
    EXPECT_FALSE(kinds.State(Bluetooth).UserDisabled);
    EXPECT_FALSE(kinds.KindTimer(Bluetooth).Enabled());
}

TEST_F(DeviceKindsTest, ScanTakesTheNamesAndKeepsThemWhenUnreadable) {
    backend.monitor = "DELL U2415";
    backend.adapter = "Intel Corporation UHD Graphics 630";
    kinds.ScanDevices();
    EXPECT_EQ(kinds.MonitorName, "DELL U2415");
    EXPECT_EQ(kinds.DisplayAdapterName, "Intel Corporation UHD Graphics 630");
    backend.monitor.clear();
    backend.adapter.clear();
    // A second scan with empty names keeps the names from the first.
    kinds.ScanDevices();
    EXPECT_EQ(kinds.MonitorName, "DELL U2415");
    EXPECT_EQ(kinds.DisplayAdapterName, "Intel Corporation UHD Graphics 630");
}

// The main window scans after loading the settings and credits with the
// battery answer it kept.
TEST(MainStateDevices, FormCreateScansAndTheKindTimersCreditOnBattery) {
    test::TempDir dir;
    VirtualTime vt(46000.5);
    test::RecordingUi ui;
    test::FixedPowerStatus battery;
    battery.battery = true;
    test::ScriptedDevices backend;
    backend.Add(CDROM, "sr0", true);
    MainPorts ports{vt, vt, ui, ui, ui, {}};
    ports.platform.powerStatus = &battery;
    ports.platform.devices = &backend;
    MainState state(ports, dir.Path());
    // Before FormCreate nothing has been scanned.
    EXPECT_FALSE(state.Devices().State(CDROM).Present);
    state.FormCreate();
    EXPECT_TRUE(state.Devices().State(CDROM).UserDisabled);
    vt.Advance(300000);
    // The battery answer set on the port gives the CD-ROM its 8 W figure: 300 s times 8 W over 3
    // 600 000.
    EXPECT_NEAR(state.Account().totalPower, 300.0 * 8 / 3600000, 1e-12);
    // No error reached the user interface.
    EXPECT_TRUE(ui.errors.empty());
}

}  // namespace
}  // namespace volten
