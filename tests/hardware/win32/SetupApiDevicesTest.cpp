// The setup API device kinds, as far as the system here lists devices (Wine
// lists none of these classes; a real Windows PC lists its drives and radios).
#include <gtest/gtest.h>

#include "hardware/win32/SetupApiDevices.h"

namespace volten {
namespace {

// The kinds' setup classes are Windows's well-known ones. Wine knows none of
// them, so only a real PC shows that devices of each kind are found.
TEST(SetupApiDevices, EachKindIsItsSetupClass) {
    const struct {
        DeviceKind kind;
        const char* guid;
    } cases[] = {
        {CDROM, "{4D36E965-E325-11CE-BFC1-08002BE10318}"},    {Floppy, "{4D36E980-E325-11CE-BFC1-08002BE10318}"},
        {Modem, "{4D36E96D-E325-11CE-BFC1-08002BE10318}"},    {PCMCIA, "{4D36E977-E325-11CE-BFC1-08002BE10318}"},
        {Infrared, "{6BDD1FC5-810F-11D0-BEC7-08002BE2092F}"}, {Bluetooth, "{E0CBF06C-CD8B-4647-BB8A-263B43F0F974}"},
    };
    for (const auto& c : cases) EXPECT_STREQ(SetupClassOf(c.kind), c.guid) << c.kind;
}

TEST(SetupApiDevices, EveryKindListsWholeAndEachListedDeviceHasAnInstanceId) {
    SetupApiDevices devices;
    for (int k = 0; k < kDeviceKindCount; ++k) {
        std::vector<DeviceEntry> list{{"stale", true}};
        EXPECT_TRUE(devices.TryListDevices(static_cast<DeviceKind>(k), list)) << k;
        for (const DeviceEntry& d : list) EXPECT_FALSE(d.id.empty() || d.id == "stale") << k;
        EXPECT_EQ(devices.ListDevices(static_cast<DeviceKind>(k)).size(), list.size()) << k;
    }
}

TEST(SetupApiDevices, ADeviceThatIsNotPresentIsNotSwitched) {
    SetupApiDevices devices;
    const DeviceEntry gone{"IDE\\CDROMVOLTEN_GONE\\0", false};
    // Disable (2), then enable (1): the setup API's macros hide the program's names here.
    for (int action : {2, 1}) EXPECT_FALSE(devices.SetDeviceState(CDROM, gone, static_cast<DeviceAction>(action)));
}

// Wine on an X server lists its display ("Wine Adapter", "Generic Non-PnP
// Monitor"); a real PC lists its own.
TEST(SetupApiDevices, TheMonitorAndTheDisplayAdapterHaveTheirDescriptions) {
    SetupApiDevices devices;
    EXPECT_FALSE(devices.MonitorName().empty());
    EXPECT_FALSE(devices.DisplayAdapterName().empty());
}

}  // namespace
}  // namespace volten
