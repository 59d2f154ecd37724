/*
 * Answers whether the machine runs on battery from the three GetSystemPowerStatus fields, through
 * BatteryPowered.
 */
#include "hardware/win32/Win32PowerStatus.h"

#include <windows.h>

namespace volten {

bool BatteryPowered(std::uint8_t acLineStatus, std::uint8_t batteryFlag, std::uint8_t batteryLifePercent) {
    if (acLineStatus == 0) return true;
    return acLineStatus == 1 && batteryLifePercent <= 100 && batteryFlag < 100;
}

bool Win32PowerStatus::IsBatteryPowered() {
    // A failed call leaves the fields unknown (255): not battery powered.
    SYSTEM_POWER_STATUS status;
    status.ACLineStatus = 255;
    status.BatteryFlag = 255;
    status.BatteryLifePercent = 255;
    GetSystemPowerStatus(&status);
    return BatteryPowered(status.ACLineStatus, status.BatteryFlag, status.BatteryLifePercent);
}

}  // namespace volten
