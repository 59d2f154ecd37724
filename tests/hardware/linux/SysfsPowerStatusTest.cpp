// SysfsPowerStatus against umockdev testbeds of power supplies. The test
// program runs itself again under umockdev-wrapper, which redirects /sys.
#include <gtest/gtest.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/Umockdev.h"
#include "hardware/linux/SysfsPowerStatus.h"

namespace volten {
namespace {

// name, then attribute name/value pairs
using Supply = std::vector<std::string>;

// One row of the table: what names the test instance, supplies are the devices put in the testbed,
// and battery is the expected IsBatteryPowered answer.
struct Case {
    const char* what;
    std::vector<Supply> supplies;
    bool battery;
};

// Shared supplies: each is a name followed by attribute name/value pairs, so kAcOnline gives a
// device called AC with type=Mains and online=1.
const Supply kAcOnline{"AC", "type", "Mains", "online", "1"};
const Supply kAcOffline{"AC", "type", "Mains", "online", "0"};
const Supply kDischarging{"BAT0", "type", "Battery", "present", "1", "status", "Discharging", "capacity", "57"};
const Supply kCharging{"BAT0", "type", "Battery", "present", "1", "status", "Charging", "capacity", "100"};

// An offline mains supply alone is enough for true; with no mains supply reporting, a discharging
// battery is not. A battery that is absent, device-scoped or has no charge data gives false while
// on mains.
const Case kCases[] = {
    {"on battery", {kAcOffline, kDischarging}, true},
    {"on battery, nothing known of the battery", {kAcOffline}, true},
    {"on mains and charging", {kAcOnline, kCharging}, true},
    {"on mains, charge from energy counters",
     {kAcOnline, {"BAT1", "type", "Battery", "energy_now", "31000000", "energy_full", "50000000"}},
     true},
    {"on mains, one of two adapters online", {kAcOnline, {"USBC", "type", "Mains", "online", "0"}, kCharging}, true},
    {"on mains, no battery", {kAcOnline}, false},
    {"on mains, empty battery slot", {kAcOnline, {"BAT0", "type", "Battery", "present", "0"}}, false},
    {"on mains, only a mouse's battery",
     {kAcOnline, {"hid-mouse-battery", "type", "Battery", "scope", "Device", "capacity", "80"}},
     false},
    {"on mains, battery charge unknown", {kAcOnline, {"BAT0", "type", "Battery", "present", "1"}}, false},
    {"line status unknown, battery discharging", {kDischarging}, false},
    {"no power supplies at all", {}, false},
};

// Each instance gets one Case from kCases through GetParam().
class SysfsPowerStatusTest : public ::testing::TestWithParam<Case> {};

TEST_P(SysfsPowerStatusTest, FollowsTheLineStatusAndTheSystemBattery) {
    // Fails at once if the binary runs outside umockdev's wrapper, where the testbed would not
    // replace /sys.
    UMockdevTestbed* testbed = umockdev_testbed_new();
    ASSERT_TRUE(umockdev_in_mock_environment());
    for (const Supply& supply : GetParam().supplies) {
        // umockdev_testbed_add_devicev takes NULL-terminated name/value lists.
        std::vector<const char*> attributes;
        // Index 0 is the device name, so the attributes start at 1 and alternate name, value.
        for (size_t i = 1; i < supply.size(); ++i) attributes.push_back(supply[i].c_str());
        attributes.push_back(nullptr);
        // No udev properties, only the terminating null.
        const char* properties[] = {nullptr};
        // Adds the supply under the power_supply subsystem with no parent; the returned sysfs path
        // is only checked and then freed.
        gchar* path =
            umockdev_testbed_add_devicev(testbed, "power_supply", supply[0].c_str(), nullptr,
                                         const_cast<gchar**>(attributes.data()), const_cast<gchar**>(properties));
        ASSERT_NE(path, nullptr);
        g_free(path);
    }
    // A new SysfsPowerStatus for each case, so nothing read from an earlier testbed carries over.
    EXPECT_EQ(SysfsPowerStatus().IsBatteryPowered(), GetParam().battery);
    g_object_unref(testbed);
}

// gtest names may hold only letters, digits and underscores, so every other character becomes '_':
// "on battery, nothing known of the battery" becomes on_battery__nothing_known_of_the_battery.
INSTANTIATE_TEST_SUITE_P(Supplies, SysfsPowerStatusTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace volten

// Returns 1 without running any test when the umockdev setup fails.
int main(int argc, char** argv) {
    // libudev and /sys see a testbed only through umockdev's preloaded library.
    if (!volten::test::RunUnderUmockdev(argc, argv)) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
