// The battery rule over GetSystemPowerStatus's fields.
#include <gtest/gtest.h>

#include "hardware/win32/Win32PowerStatus.h"

namespace volten {
namespace {

TEST(Win32PowerStatus, BatteryPoweredFollowsTheAcLineAndTheBatteryFields) {
    const struct {
        int ac, flag, percent;
        bool battery;
    } cases[] = {
        {0, 255, 255, true},                        // on battery, whatever the battery fields say
        {0, 128, 0, true},    {1, 8, 100, true},    // on mains, charging at 100 %
        {1, 1, 57, true},                           // on mains, high
        {1, 4, 3, true},                            // on mains, critical
        {1, 128, 100, false},                       // no system battery
        {1, 255, 100, false},                       // battery state unknown
        {1, 8, 255, false},                         // charge unknown
        {1, 8, 101, false},   {255, 1, 50, false},  // AC line status unknown
        {2, 1, 50, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryPowered(static_cast<std::uint8_t>(c.ac), static_cast<std::uint8_t>(c.flag),
                                 static_cast<std::uint8_t>(c.percent)),
                  c.battery)
            << c.ac << " " << c.flag << " " << c.percent;
}

}  // namespace
}  // namespace volten
