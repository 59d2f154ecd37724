// MutterIdle and MutterDisplay against python-dbusmock stand-ins for GNOME
// Shell's org.gnome.Mutter.IdleMonitor and DisplayConfig on a private session
// bus: the idle time is a property the test sets, the user-active watch
// answers id 7 and the test fires it as the shell does on input; the display
// configuration keeps the PowerSaveMode it is given. Then against the real
// Mutter, headless, with a key through its remote desktop as the input.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <memory>

#include "hardware/linux/MutterDisplay.h"
#include "hardware/linux/MutterIdle.h"
#include "support/Child.h"
#include "support/DbusMock.h"
#include "support/HeadlessMutter.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

using test::Child;

const QString kService = "org.gnome.Mutter.IdleMonitor";
const QString kPath = "/org/gnome/Mutter/IdleMonitor/Core";
const QString kInterface = "org.gnome.Mutter.IdleMonitor";

class MutterIdleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::CoreApp("mutter_idle_tests"); }

    void SetUp() override {
        bus_ = std::make_unique<test::PrivateBus>(dir_.File("session_bus_socket"), "DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(bus_->Connected());
        address_ = bus_->Address();
    }

    void TearDown() override {
        // Both mock children are stopped before their bus is torn down.
        display_.reset();
        mock_.reset();
        bus_.reset();
    }

    void StartDisplayConfig() {
        display_ = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "org.gnome.Mutter.DisplayConfig",
                                     "/org/gnome/Mutter/DisplayConfig", "org.gnome.Mutter.DisplayConfig"},
            std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", address_}}, dir_.File("display.log"));
        ASSERT_TRUE(test::WaitFor(
            [&] { return Test().interface()->isServiceRegistered("org.gnome.Mutter.DisplayConfig").value(); },
            std::chrono::seconds(30)))
            << test::ReadFile(dir_.File("display.log"));
        auto msg = QDBusMessage::createMethodCall("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                                  "org.freedesktop.DBus.Mock", "AddProperty");
        msg.setArguments({"org.gnome.Mutter.DisplayConfig", "PowerSaveMode", 0});
        ASSERT_EQ(Test().call(msg).type(), QDBusMessage::ReplyMessage);
    }

    int PowerSaveMode() {
        auto msg = QDBusMessage::createMethodCall("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                                  "org.freedesktop.DBus.Properties", "Get");
        msg.setArguments({"org.gnome.Mutter.DisplayConfig", "PowerSaveMode"});
        const auto reply = Test().call(msg);
        // A failed Get gives -100, which is not a mode, so comparisons with 0 or 3 fail.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -100;
        // Properties.Get wraps the value in a variant, which is unwrapped here.
        return reply.arguments().at(0).value<QDBusVariant>().variant().toInt();
    }

    void StartMonitor() {
        mock_ = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", kService.toStdString(), kPath.toStdString(),
                                     kInterface.toStdString()},
            std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", address_}}, dir_.File("mock.log"));
        ASSERT_TRUE(test::WaitFor([&] { return Test().interface()->isServiceRegistered(kService).value(); },
                                  std::chrono::seconds(30)))
            << test::ReadFile(dir_.File("mock.log"));
        // TestIdle is stored as a qulonglong so that GetIdletime's "t" result carries the full
        // 64-bit value.
        ASSERT_EQ(Mock("AddProperty", {kInterface, "TestIdle", QVariant::fromValue(qulonglong(0))}).type(),
                  QDBusMessage::ReplyMessage);
        // GetIdletime reads back TestIdle; AddUserActiveWatch always answers watch id 7;
        // RemoveWatch takes an id and does nothing, so it only shows up in the mock's record.
        const QVariantList methods[] = {
            {kInterface, "GetIdletime", "", "t", "ret = self.Get('org.gnome.Mutter.IdleMonitor', 'TestIdle')"},
            {kInterface, "AddUserActiveWatch", "", "u", "ret = dbus.UInt32(7)"},
            {kInterface, "RemoveWatch", "u", "", ""},
        };
        for (const QVariantList& m : methods) {
            const auto reply = Mock("AddMethod", m);
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        }
    }

    QDBusConnection Test() { return QDBusConnection("test"); }

    QDBusMessage Mock(const QString& method, const QVariantList& args = {}) {
        auto msg = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Mock", method);
        msg.setArguments(args);
        return Test().call(msg);
    }

    void SetIdle(qulonglong ms) {
        auto msg = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Set");
        // The new value travels inside a QDBusVariant, as Properties.Set expects.
        msg.setArguments({kInterface, "TestIdle", QVariant::fromValue(QDBusVariant(QVariant::fromValue(ms)))});
        ASSERT_EQ(Test().call(msg).type(), QDBusMessage::ReplyMessage);
    }

    void Fire(uint id) {
        // Sends WatchFired with the watch id as a uint32, as the shell does when a watch triggers.
        const auto reply = Mock("EmitSignal", {kInterface, "WatchFired", "u", QVariantList{QVariant::fromValue(id)}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The methods the monitor was asked, in order.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (test::MockCall& c : test::MockCalls(Mock("GetCalls"))) {
            // RemoveWatch is recorded with its id, for example "RemoveWatch 7", so the test sees
            // which watch went; idle polls are left out so that only watch management remains.
            if (c.method == "RemoveWatch" && !c.args.isEmpty()) c.method += " " + std::to_string(c.args[0].toUInt());
            if (c.method != "GetIdletime") calls.push_back(c.method);
        }
        return calls;
    }

    static bool Until(const std::function<bool()>& fact) {
        return test::WaitFor([&] {
            QCoreApplication::processEvents();
            return fact();
        });
    }

    test::TempDir dir_;
    std::string address_;
    std::unique_ptr<test::PrivateBus> bus_;
    std::unique_ptr<Child> mock_;
    std::unique_ptr<Child> display_;
};

TEST_F(MutterIdleTest, AvailableOnlyWhereTheShellOffersTheMonitor) {
    // No owner of the monitor's name yet, so Available is false, and an instance without it
    // reports 0.
    EXPECT_FALSE(MutterIdle::Available());
    MutterIdle without;
    EXPECT_EQ(without.IdleMilliseconds(), 0u) << "never idle without it";
    StartMonitor();
    EXPECT_TRUE(MutterIdle::Available());
}

TEST_F(MutterIdleTest, TheIdleTimeIsTheMonitors) {
    StartMonitor();
    MutterIdle idle;
    // Values up to 4294967295, the largest 32-bit number, pass through unchanged.
    for (qulonglong ms : {0ull, 1ull, 600000ull, 4294967295ull}) {
        SetIdle(ms);
        EXPECT_EQ(idle.IdleMilliseconds(), ms);
    }
    SetIdle(5000000000ull);  // beyond 32 bits: held at the top, never wrapped to a small idle time
    EXPECT_EQ(idle.IdleMilliseconds(), 4294967295u);
}

TEST_F(MutterIdleTest, TheReturnIsTheUserActiveWatchFiring) {
    StartMonitor();
    SetIdle(700000);
    MutterIdle idle;
    int returns = 0;
    // The idle time of 700000 ms is past the 600000 ms threshold, so a user-active watch is
    // registered rather than a return reported.
    idle.WatchReturn(600000, [&] { ++returns; });
    ASSERT_EQ(Calls(), std::vector<std::string>{"AddUserActiveWatch"});
    Fire(3);                  // another program's watch
    idle.IdleMilliseconds();  // the signal came before this answer
    // The pending WatchFired for id 3 is delivered here; it is not watch 7, so it reports nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(returns, 0);
    SetIdle(0);
    // Idle drops to 0 and watch 7 fires, as when the user touches the input.
    Fire(7);
    ASSERT_TRUE(Until([&] { return returns > 0; }));
    EXPECT_EQ(returns, 1);
    // A fired user-active watch is gone: nothing to remove, and a second
    // firing reports nothing.
    Fire(7);
    ASSERT_TRUE(Mock("ClearCalls").type() == QDBusMessage::ReplyMessage);
    // WatchReturn(0, {}) ends the watching; since the fired watch is already gone, no RemoveWatch
    // is sent.
    idle.WatchReturn(0, {});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(returns, 1);
}

TEST_F(MutterIdleTest, AUserBackAlreadyIsReportedFromTheLoopAndAnEndedWatchIsRemoved) {
    StartMonitor();
    SetIdle(2000);
    MutterIdle idle;
    int returns = 0;
    // Idle is only 2000 ms, under the threshold, so the user counts as already back; the report
    // comes later from the event loop.
    idle.WatchReturn(600000, [&] { ++returns; });
    EXPECT_EQ(returns, 0) << "not from within the call";
    ASSERT_TRUE(Until([&] { return returns == 1; }));

    SetIdle(900000);
    ASSERT_TRUE(Mock("ClearCalls").type() == QDBusMessage::ReplyMessage);
    // At 900000 ms the watch is taken (id 7), then WatchReturn(0, {}) removes it; a later firing
    // of 7 counts nothing.
    idle.WatchReturn(600000, [&] { ++returns; });
    idle.WatchReturn(0, {});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"AddUserActiveWatch", "RemoveWatch 7"}));
    Fire(7);
    QCoreApplication::processEvents();
    EXPECT_EQ(returns, 1);
}

// The shell leaves the monitors off until the mode is set back: the backend
// does so at the user's next input.
TEST_F(MutterIdleTest, TheMonitorGoesOffAndTheNextInputTurnsItOn) {
    EXPECT_FALSE(MutterDisplay::Available());
    StartDisplayConfig();
    // Available needs the idle monitor as well as DisplayConfig.
    EXPECT_FALSE(MutterDisplay::Available()) << "without the idle monitor nothing would turn it on";
    StartMonitor();
    ASSERT_TRUE(MutterDisplay::Available());
    MutterDisplay display;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The mode reads 3 right after the call, so it is set before TurnMonitorOff returns.
        display.TurnMonitorOff();
        EXPECT_EQ(PowerSaveMode(), 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(PowerSaveMode(), 3) << "off until the user comes back";
        // Input fires watch 7, and the backend sets the mode back to 0; the second round shows a
        // new watch is taken each time the monitor goes off.
        Fire(7);
        ASSERT_TRUE(Until([&] { return PowerSaveMode() == 0; }));
    }
}

TEST_F(MutterIdleTest, WithoutTheIdleMonitorTheMonitorStaysOn) {
    StartDisplayConfig();
    MutterDisplay display;
    display.TurnMonitorOff();
    // Without the idle monitor the mode stays at 0.
    EXPECT_EQ(PowerSaveMode(), 0);
}

class OnMutter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::CoreApp("mutter_idle_tests"); }
    void SetUp() override {
        // The real-Mutter tests are skipped where mutter is not installed.
        if (!test::HeadlessMutter::Installed()) GTEST_SKIP() << "mutter is not installed";
        mutter_ = std::make_unique<test::HeadlessMutter>();
        // A failed start prints Mutter's log with the failure.
        ASSERT_TRUE(mutter_->Ready()) << mutter_->Log();
        mutter_->UseInThisProcess();
    }
    void TearDown() override {
        // The address is unset so that it does not reach later tests in this process.
        mutter_.reset();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    static bool Until(const std::function<bool()>& fact) {
        return test::WaitFor(
            [&] {
                QCoreApplication::processEvents();
                return fact();
            },
            std::chrono::seconds(30));
    }
    // The mode as Mutter tells it to another client.
    int PowerSaveMode() {
        // A separate named connection reads the mode as another client would see it, not through
        // the backend's own connection.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QString::fromStdString(mutter_->BusAddress()), "mutter-observer");
        auto msg = QDBusMessage::createMethodCall("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                                  "org.freedesktop.DBus.Properties", "Get");
        msg.setArguments({"org.gnome.Mutter.DisplayConfig", "PowerSaveMode"});
        const auto reply = bus.call(msg);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -100;
        return reply.arguments().at(0).value<QDBusVariant>().variant().toInt();
    }
    std::unique_ptr<test::HeadlessMutter> mutter_;
};

TEST_F(OnMutter, TheIdleTimeGrowsUntilAKeyAndTheWatchSeesTheReturn) {
    ASSERT_TRUE(MutterIdle::Available());
    MutterIdle idle;
    // Waiting for 1000 ms of idle first makes WatchReturn(1000, ...) find the user away, so it
    // registers a watch instead of reporting at once.
    ASSERT_TRUE(Until([&] { return idle.IdleMilliseconds() >= 1000; }));
    int returns = 0;
    idle.WatchReturn(1000, [&] { ++returns; });
    QCoreApplication::processEvents();
    EXPECT_EQ(returns, 0) << "still idle: no return yet";
    ASSERT_TRUE(mutter_->Key());
    ASSERT_TRUE(Until([&] { return returns > 0; }));
    EXPECT_EQ(returns, 1);
    // The key has reset Mutter's idle time below the threshold.
    EXPECT_LT(idle.IdleMilliseconds(), 1000u);
}

// Mutter leaves its monitors in power saving until told otherwise (GNOME's
// settings daemon would wake them): the backend does so at the next key.
TEST_F(OnMutter, TheMonitorGoesOffAndTheNextKeyTurnsItOn) {
    ASSERT_TRUE(MutterDisplay::Available());
    MutterDisplay display;
    ASSERT_EQ(PowerSaveMode(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        display.TurnMonitorOff();
        // The real Mutter may apply the mode later, so it is polled rather than read once.
        ASSERT_TRUE(Until([&] { return PowerSaveMode() == 3; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(PowerSaveMode(), 3) << "off until the user comes back";
        ASSERT_TRUE(mutter_->Key());
        ASSERT_TRUE(Until([&] { return PowerSaveMode() == 0; }));
    }
}

}  // namespace
}  // namespace volten
