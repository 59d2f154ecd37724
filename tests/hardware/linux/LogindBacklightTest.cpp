// LogindBacklight against a umockdev testbed with /sys/class/backlight and
// python-dbusmock's logind on a private system bus. The mock's
// Session.SetBrightness writes the device's brightness file as logind does,
// and records each call. The program runs itself again under umockdev-wrapper.
#include <gtest/gtest.h>
#include <umockdev.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hardware/linux/LogindBacklight.h"
#include "support/Child.h"
#include "support/DbusMock.h"
#include "support/TempDir.h"
#include "support/Umockdev.h"
#include "support/Wait.h"

namespace volten {
namespace {

using test::Child;

// The session path the mock registers for "auto"; SetBrightness and the GetCalls and ClearCalls
// controls are all sent to it.
const QString kSession = QStringLiteral("/org/freedesktop/login1/session/auto");

// Written into a testbed backlight device: type decides which device is chosen, maximum becomes
// max_brightness, and brightness is the starting value.
struct Device {
    std::string name, type;
    int maximum, brightness;
};

// One recorded SetBrightness call. The defaulted == compares the fields in order, and the << below
// lets gtest print a mismatch.
struct SetBrightness {
    std::string subsystem, name;
    uint value;
    bool operator==(const SetBrightness&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SetBrightness& c) {
    return out << c.subsystem << "/" << c.name << "=" << c.value;
}

class LogindBacklightTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::CoreApp("backlight_tests"); }

    // The order matters: the testbed exists before anything reads /sys, the bus before the mock
    // that joins it, and the registered logind name before AddSession, which would otherwise reach
    // no one.
    void SetUp() override {
        testbed_ = umockdev_testbed_new();
        // umockdev redirects /sys only inside its wrapper, which main arranges; outside it, the
        // test cannot see its devices.
        ASSERT_TRUE(umockdev_in_mock_environment());
        bus_ = std::make_unique<test::PrivateBus>(dir_.File("system_bus_socket"), "DBUS_SYSTEM_BUS_ADDRESS");
        ASSERT_TRUE(bus_->Connected());
        address_ = bus_->Address();
        // The mock's output goes to mock.log, which is printed if the name is not registered
        // within 30 seconds.
        mock_ = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--template", "logind"},
            std::map<std::string, std::string>{{"DBUS_SYSTEM_BUS_ADDRESS", address_}}, dir_.File("mock.log"));
        ASSERT_TRUE(
            test::WaitFor([&] { return Test().interface()->isServiceRegistered("org.freedesktop.login1").value(); },
                          std::chrono::seconds(30)))
            << test::ReadFile(dir_.File("mock.log"));
        // The session GetSession("auto") names, with SetBrightness writing
        // the testbed's file, or failing as logind does for a session that
        // is not in the foreground.
        ASSERT_EQ(Mock("/org/freedesktop/login1", "AddSession", {"auto", "seat0", uint(getuid()), "user", true}).type(),
                  QDBusMessage::ReplyMessage);
        // The method's Python writes under this real root directory, not through the redirected
        // /sys path.
        const std::string root = umockdev_testbed_get_root_dir(testbed_);
        // 'a+' creates the refuse file if it is missing, so seek(0, 2) returns its size. Any byte
        // in it makes the call raise AccessDenied; otherwise args[2] is written to
        // root/sys/class/args[0]/args[1]/brightness.
        const QString code = QString::fromStdString(
            "if open('" + dir_.File("refuse") +
            "', 'a+').seek(0, 2) > 0:\n"
            "    raise dbus.exceptions.DBusException('not in the foreground', "
            "name='org.freedesktop.DBus.Error.AccessDenied')\n"
            "open('" +
            root + "/sys/class/' + args[0] + '/' + args[1] + '/brightness', 'w').write(str(args[2]))\n");
        // The in-signature "ssu" takes subsystem, device name and value; the empty out-signature
        // means the method returns nothing.
        const auto added =
            Mock(kSession, "AddMethod", {"org.freedesktop.login1.Session", "SetBrightness", "ssu", "", code});
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    }

    // Teardown runs in reverse: the mock stops before its bus goes, and the testbed is released
    // last.
    void TearDown() override {
        mock_.reset();
        bus_.reset();
        g_object_unref(testbed_);
    }

    QDBusConnection Test() { return QDBusConnection("test"); }

    // A blocking call to the mock's control interface. The reply or error is returned as is, so
    // callers check type().
    QDBusMessage Mock(const QString& path, const QString& method, const QVariantList& args = {}) {
        auto msg = QDBusMessage::createMethodCall("org.freedesktop.login1", path, "org.freedesktop.DBus.Mock", method);
        msg.setArguments(args);
        return Test().call(msg);
    }

    // Both arrays end in nullptr as the GLib call needs, and the const_cast only fits its gchar**
    // parameters. The device has no udev properties, and the returned path is freed by the caller.
    void Add(const Device& d) {
        const std::string maximum = std::to_string(d.maximum), brightness = std::to_string(d.brightness);
        const char* attributes[] = {"type",       d.type.c_str(),     "max_brightness", maximum.c_str(),
                                    "brightness", brightness.c_str(), nullptr};
        const char* properties[] = {nullptr};
        gchar* path = umockdev_testbed_add_devicev(testbed_, "backlight", d.name.c_str(), nullptr,
                                                   const_cast<gchar**>(attributes), const_cast<gchar**>(properties));
        ASSERT_NE(path, nullptr);
        g_free(path);
    }

    // The brightness file as the kernel would show it.
    int Brightness(const std::string& name) {
        std::ifstream in("/sys/class/backlight/" + name + "/brightness");
        // The value stays -1 when the file cannot be read, so a missing device reads as -1.
        int value = -1;
        in >> value;
        return value;
    }
    // What the user's own brightness keys would do.
    void SetByUser(const std::string& name, int value) {
        // This write skips logind, so the mock records no call for it.
        std::ofstream("/sys/class/backlight/" + name + "/brightness") << value;
        ASSERT_EQ(Brightness(name), value);
    }

    // GetCalls lists every call since the last ClearCalls. Only SetBrightness calls with all three
    // arguments are kept, in call order.
    std::vector<SetBrightness> Calls() {
        std::vector<SetBrightness> calls;
        const auto reply = Mock(kSession, "GetCalls");
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        for (const test::MockCall& c : test::MockCalls(reply))
            if (c.method == "SetBrightness" && c.args.size() == 3)
                calls.push_back(
                    {c.args[0].toString().toStdString(), c.args[1].toString().toStdString(), c.args[2].toUInt()});
        return calls;
    }

    test::TempDir dir_;
    UMockdevTestbed* testbed_ = nullptr;
    std::string address_;
    std::unique_ptr<test::PrivateBus> bus_;
    std::unique_ptr<Child> mock_;
};

// Neither no device nor a device with maximum 0 counts. SetLevel then fails, Level is nullopt and
// logind is never called.
TEST_F(LogindBacklightTest, WithoutABacklightThereIsNothingToMove) {
    EXPECT_FALSE(LogindBacklight::Available());
    Add({"dead", "raw", 0, 0});  // a maximum of 0 moves nothing
    EXPECT_FALSE(LogindBacklight::Available());
    LogindBacklight b;
    EXPECT_FALSE(b.Present());
    EXPECT_FALSE(b.SetLevel(60));
    EXPECT_EQ(b.Level(), std::nullopt);
    EXPECT_TRUE(Calls().empty());
}

// The device the desktop itself moves: firmware, then platform, then raw.
TEST_F(LogindBacklightTest, ChoosesTheDeviceTheDesktopMoves) {
    // The devices are added in reverse of the preference, so the choice cannot come from the order
    // of addition.
    Add({"intel_backlight", "raw", 1000, 500});
    Add({"dell_backlight", "platform", 15, 10});
    Add({"acpi_video0", "firmware", 100, 80});
    ASSERT_TRUE(LogindBacklight::Available());
    LogindBacklight b;
    ASSERT_TRUE(b.SetLevel(0));
    // Level 0 halves the starting value: acpi_video0's 80 × 128 / 256 = 40, and the raw device
    // stays at 500.
    EXPECT_EQ(Calls(), (std::vector<SetBrightness>{{"backlight", "acpi_video0", 40}}));
    EXPECT_EQ(Brightness("intel_backlight"), 500);
}

TEST_F(LogindBacklightTest, LevelsMoveTheUsersBacklightAndTheEndGivesItBack) {
    Add({"intel_backlight", "raw", 1000, 700});
    {
        LogindBacklight b;
        ASSERT_TRUE(b.Present());
        EXPECT_EQ(b.Level(), 128) << "the user's level is the neutral one";
        EXPECT_TRUE(b.SetLevel(128));
        EXPECT_TRUE(Calls().empty()) << "the neutral level at the start changes nothing";
        // Below 128 a level scales the starting value, start × (level + 128) / 256, so 64 gives
        // 700 × 192 / 256 = 525. Above 128 it climbs toward the maximum, 700 + 300 × (level − 128)
        // / 128, so 192 gives 850. A level of −10 clamps to 0 and gives 350.
        struct Step {
            int level;
            uint value;
            int reads;
        } steps[] = {{64, 525, 64}, {0, 350, 0},     {256, 1000, 256}, {192, 850, 192},
                     {-10, 350, 0}, {128, 700, 128}, {33, 440, 33}};
        std::vector<SetBrightness> expected;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.level);
            ASSERT_TRUE(b.SetLevel(s.level));
            expected.push_back({"backlight", "intel_backlight", s.value});
            EXPECT_EQ(Brightness("intel_backlight"), int(s.value));
            EXPECT_EQ(b.Level(), s.reads);
        }
        EXPECT_EQ(Calls(), expected);
        // Clearing the calls here leaves only what the destructor sends: one call that restores
        // the starting 700.
        ASSERT_EQ(Mock(kSession, "ClearCalls").type(), QDBusMessage::ReplyMessage);
    }
    EXPECT_EQ(Calls(), (std::vector<SetBrightness>{{"backlight", "intel_backlight", 700}}));
    EXPECT_EQ(Brightness("intel_backlight"), 700);
}

// Someone moved the backlight after the program did: their level is read back
// as the nearest level, and the end leaves it where they put it.
TEST_F(LogindBacklightTest, ABacklightTheUserMovedIsLeftAlone) {
    // After the program sets a level, the user writes a new value; reading it back and the end of
    // the object must both respect it.
    Add({"intel_backlight", "raw", 1000, 700});
    {
        LogindBacklight b;
        ASSERT_TRUE(b.SetLevel(60));
        SetByUser("intel_backlight", 925);
        EXPECT_EQ(b.Level(), 224);  // 700 + 300 x 96 / 128 = 925
        ASSERT_EQ(Mock(kSession, "ClearCalls").type(), QDBusMessage::ReplyMessage);
    }
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Brightness("intel_backlight"), 925);

    // Nothing to give back when the program never moved it.
    { LogindBacklight untouched; }
    // An object that never set a level sends nothing when it is destroyed.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(LogindBacklightTest, ARefusalIsReportedAndChangesNothing) {
    Add({"intel_backlight", "raw", 1000, 700});
    LogindBacklight b;
    // Any byte in refuse makes the mock's SetBrightness fail as logind does for a session that is
    // not in the foreground.
    std::ofstream(dir_.File("refuse")) << "1";
    EXPECT_FALSE(b.SetLevel(40));
    EXPECT_EQ(Brightness("intel_backlight"), 700);
    // A refused call leaves Level at the neutral 128, not at the 40 that was asked for.
    EXPECT_EQ(b.Level(), 128);
    // With the file gone, the same SetLevel(40) goes through.
    std::remove(dir_.File("refuse").c_str());
    EXPECT_TRUE(b.SetLevel(40));
    EXPECT_EQ(Brightness("intel_backlight"), 459);  // 700 x 168 / 256 = 459.4
}

// With the mock stopped, logind's name disappears from the bus. Present stays true because it
// depends on the device, but SetLevel fails and the file stays at 700.
TEST_F(LogindBacklightTest, WithoutLogindNothingMoves) {
    Add({"intel_backlight", "raw", 1000, 700});
    mock_.reset();
    ASSERT_TRUE(
        test::WaitFor([&] { return !Test().interface()->isServiceRegistered("org.freedesktop.login1").value(); }));
    LogindBacklight b;
    EXPECT_TRUE(b.Present());
    EXPECT_FALSE(b.SetLevel(40));
    EXPECT_EQ(Brightness("intel_backlight"), 700);
}

}  // namespace
}  // namespace volten

int main(int argc, char** argv) {
    // /sys shows the testbed only through umockdev's preloaded library.
    if (!volten::test::RunUnderUmockdev(argc, argv)) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
