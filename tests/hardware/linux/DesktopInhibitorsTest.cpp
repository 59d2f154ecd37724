// The desktop's inhibitors on a private session bus started for the suite:
// our own ScreenSaver service used by real client processes, and GNOME's and
// KDE's lists served by python-dbusmock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <cstdlib>
#include <memory>

#include "hardware/linux/DesktopInhibitors.h"
#include "hardware/linux/LinuxPlatform.h"
#include "support/Child.h"
#include "support/DbusMock.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

using test::Child;

// A program that inhibits through a D-Bus interface and stays on the bus until
// its standard input closes; it prints the cookie it got, and, told "un N",
// calls UnInhibit(N) and prints "done".
constexpr const char* kClient = R"(
import sys, dbus
bus = dbus.SessionBus()
service, path, iface = sys.argv[1], sys.argv[2], sys.argv[3]
obj = dbus.Interface(bus.get_object(service, path), iface)
if len(sys.argv) > 4:
    print(int(obj.Inhibit(sys.argv[4], sys.argv[5])), flush=True)
for line in sys.stdin:
    obj.UnInhibit(dbus.UInt32(int(line.split()[1])))
    print("done", flush=True)
)";

bool Pump(const std::function<bool()>& fact) {
    return test::WaitFor([&] {
        QCoreApplication::processEvents();
        return fact();
    });
}

class DesktopInhibitorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::CoreApp("desktop_inhibitors_tests");
        dir_ = new test::TempDir;
        bus_ = new test::PrivateBus(dir_->File("session_bus_socket"), "DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(bus_->Connected());
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    static void TearDownTestSuite() {
        delete bus_;
        delete dir_;
    }

    // A client that inhibits and stays; its cookie.
    std::unique_ptr<Child> Client(const std::vector<std::string>& args, std::uint32_t* cookie = nullptr) {
        std::vector<std::string> argv = {"/usr/bin/python3", "-c", kClient};
        argv.insert(argv.end(), args.begin(), args.end());
        auto child = std::make_unique<Child>(argv, std::map<std::string, std::string>{}, Child::Pipes{});
        if (cookie) {
            // The service answers from this test's event loop.
            EXPECT_TRUE(Pump([&] { return child->Output().find('\n') != std::string::npos; }))
                << "the client got no cookie";
            *cookie = static_cast<std::uint32_t>(std::strtoul(child->Output().c_str(), nullptr, 10));
        }
        return child;
    }

    // A dbusmock object on the session bus under a well-known name.
    std::unique_ptr<Child> Mock(const std::string& name, const std::string& path, const std::string& interface) {
        auto mock = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--session", name, path, interface},
            std::map<std::string, std::string>{}, dir_->File("mock.log"));
        EXPECT_TRUE(test::WaitFor(
            [&] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromStdString(name)).value();
            },
            std::chrono::seconds(30)));
        return mock;
    }
    static QDBusMessage MockCall(const QString& name, const QString& path, const QString& method,
                                 const QVariantList& args) {
        auto msg = QDBusMessage::createMethodCall(name, path, "org.freedesktop.DBus.Mock", method);
        msg.setArguments(args);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(msg);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply;
    }

    static inline test::TempDir* dir_ = nullptr;
    static inline test::PrivateBus* bus_ = nullptr;
};

// Programs inhibit through both interfaces and both paths; an inhibition ends
// with its own caller's UnInhibit or when the caller leaves the bus, and
// another program's UnInhibit of it is ignored.
TEST_F(DesktopInhibitorsTest, OurScreenSaverServiceHoldsEachInhibitionUntilItsCallerEndsItOrLeaves) {
    ASSERT_TRUE(ScreenSaverInhibitService::Unclaimed());
    ScreenSaverInhibitService service;
    int changes = 0;
    service.Watch([&] { ++changes; });
    EXPECT_FALSE(ScreenSaverInhibitService::Unclaimed()) << "it owns the name now";

    std::uint32_t films = 0, updates = 0, old = 0;
    auto firefox = Client({"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                           "firefox", "Playing video"},
                          &films);
    auto mpv = Client({"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver", "mpv", ""}, &old);
    auto updater = Client({"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
                           "org.freedesktop.PowerManagement.Inhibit", "系统更新", "Updating"},
                          &updates);
    ASSERT_TRUE(Pump([&] { return service.Blocking().size() == 3; }));
    EXPECT_EQ(service.Blocking(), (std::vector<Inhibitor>{{"firefox", "Playing video", true, false, false},
                                                         {"mpv", "", true, false, false},
                                                         {"系统更新", "Updating", true, true, false}}));
    EXPECT_GE(changes, 3);

    // Another program cannot end firefox's inhibition.
    auto stranger = Client({"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver"});
    stranger->Write("un " + std::to_string(films) + "\n");
    ASSERT_TRUE(Pump([&] { return stranger->Output().find("done") != std::string::npos; }));
    EXPECT_EQ(service.Blocking().size(), 3u);

    // Its own UnInhibit ends it; mpv's ends when mpv leaves the bus.
    firefox->Write("un " + std::to_string(films) + "\n");
    EXPECT_TRUE(Pump([&] { return service.Blocking().size() == 2; }));
    mpv.reset();
    EXPECT_TRUE(Pump([&] { return service.Blocking().size() == 1; }));
    EXPECT_EQ(service.Blocking().at(0).who, "系统更新");
    const int before = changes;
    updater.reset();
    EXPECT_TRUE(Pump([&] { return service.Blocking().empty(); }));
    EXPECT_GT(changes, before);
}

// A name another program holds stays its own.
TEST_F(DesktopInhibitorsTest, AScreenSaverOfTheDesktopKeepsItsName) {
    auto other = Mock("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver");
    EXPECT_FALSE(ScreenSaverInhibitService::Unclaimed());
    {
        ScreenSaverInhibitService service;
        const QString owner =
            QDBusConnection::sessionBus().interface()->serviceOwner("org.freedesktop.ScreenSaver").value();
        EXPECT_NE(owner, QDBusConnection::sessionBus().baseService());
    }
    other.reset();
    EXPECT_TRUE(test::WaitFor([] { return ScreenSaverInhibitService::Unclaimed(); }));
}

// GNOME's inhibitors with their flags: logout blocks shutdown, suspend blocks
// sleep, idle blocks idle; one that blocks none of these is left out.
TEST_F(DesktopInhibitorsTest, GnomeSessionInhibitorsAreReadWithTheirFlagsAndWatched) {
    EXPECT_FALSE(GnomeSessionInhibitors::Available());
    const QString name = "org.gnome.SessionManager", path = "/org/gnome/SessionManager";
    auto mock = Mock(name.toStdString(), path.toStdString(), name.toStdString());
    EXPECT_TRUE(GnomeSessionInhibitors::Available());
    const struct {
        const char* app;
        const char* reason;
        unsigned flags;
    } inhibitors[] = {{"org.gnome.Totem", "Playing a film", 8 | 4}, {"gnome-software", "Updating", 1},
                      {"nautilus", "Copying", 16}};
    QString paths;
    for (int i = 0; i < 3; ++i) {
        const QString p = path + "/Inhibitor" + QString::number(i);
        paths += (i ? ", '" : "'") + p + "'";
        MockCall(name, path, "AddObject", {p, "org.gnome.SessionManager.Inhibitor", QVariantMap{}, QVariantList{}});
        const QString inhibitor = "org.gnome.SessionManager.Inhibitor";
        MockCall(name, p, "AddMethod", {inhibitor, "GetAppId", "", "s", QString("ret = '%1'").arg(inhibitors[i].app)});
        MockCall(name, p, "AddMethod", {inhibitor, "GetReason", "", "s", QString("ret = '%1'").arg(inhibitors[i].reason)});
        MockCall(name, p, "AddMethod", {inhibitor, "GetFlags", "", "u", QString("ret = %1").arg(inhibitors[i].flags)});
    }
    MockCall(name, path, "AddMethod", {name, "GetInhibitors", "", "ao", "ret = [" + paths + "]"});

    GnomeSessionInhibitors gnome;
    int changes = 0;
    gnome.Watch([&] { ++changes; });
    EXPECT_EQ(gnome.Blocking(), (std::vector<Inhibitor>{{"org.gnome.Totem", "Playing a film", true, true, false},
                                                       {"gnome-software", "Updating", false, false, true}}));
    MockCall(name, path, "EmitSignal", {name, "InhibitorAdded", "o", QVariantList{QVariant::fromValue(QDBusObjectPath(path + "/Inhibitor0"))}});
    EXPECT_TRUE(Pump([&] { return changes == 1; }));
    MockCall(name, path, "EmitSignal", {name, "InhibitorRemoved", "o", QVariantList{QVariant::fromValue(QDBusObjectPath(path + "/Inhibitor0"))}});
    EXPECT_TRUE(Pump([&] { return changes == 2; }));
    mock.reset();
    EXPECT_TRUE(gnome.Blocking().empty()) << "a session manager gone blocks nothing";
}

// KDE's inhibitions name no policy: each holds idle and sleep.
TEST_F(DesktopInhibitorsTest, KdeInhibitionsHoldIdleAndSleepAndAreWatched) {
    const QString name = "org.kde.Solid.PowerManagement.PolicyAgent", path = "/org/kde/Solid/PowerManagement/PolicyAgent";
    auto mock = Mock(name.toStdString(), path.toStdString(), name.toStdString());
    ASSERT_TRUE(KdePowerInhibitors::Available());
    MockCall(name, path, "AddMethod",
             {name, "ListInhibitions", "", "a(ss)", "ret = [('vlc', 'Playing a film'), ('kaffeine', '')]"});
    KdePowerInhibitors kde;
    int changes = 0;
    kde.Watch([&] { ++changes; });
    EXPECT_EQ(kde.Blocking(), (std::vector<Inhibitor>{{"vlc", "Playing a film", true, true, false},
                                                     {"kaffeine", "", true, true, false}}));
    MockCall(name, path, "EmitSignal",
             {name, "InhibitionsChanged", "a(ss)as", QVariantList{QVariant::fromValue(QVariantList{}), QStringList{}}});
    EXPECT_TRUE(Pump([&] { return changes == 1; }));
}

// The program serves the screen saver's inhibitions only where no desktop
// takes them: on a bare session bus it owns the name, beside GNOME it does not.
TEST_F(DesktopInhibitorsTest, ThePlatformServesTheScreenSaverOnlyWhereNoDesktopDoes) {
    const auto owner = [] {
        return QDBusConnection::sessionBus().interface()->serviceOwner("org.freedesktop.ScreenSaver").value();
    };
    test::RecordingUi ui;
    {
        LinuxPlatform platform(ui, "caption");
        EXPECT_EQ(owner(), QDBusConnection::sessionBus().baseService());
    }
    EXPECT_TRUE(test::WaitFor([] { return ScreenSaverInhibitService::Unclaimed(); })) << "given back at the end";
    auto gnome = Mock("org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager");
    LinuxPlatform platform(ui, "caption");
    EXPECT_TRUE(ScreenSaverInhibitService::Unclaimed());
}

}  // namespace
}  // namespace volten
