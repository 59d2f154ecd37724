#pragma once
// The battery question from GetSystemPowerStatus.
#include <cstdint>

#include "hardware/PowerStatus.h"

namespace volten {

// The rule over the status fields: on battery (AC line 0), or on mains (1)
// with a known charge (at most 100 %) and a battery flag below 100 (a system
// battery that is there and known); false otherwise, an unknown AC line
// status (255) included.
bool BatteryPowered(std::uint8_t acLineStatus, std::uint8_t batteryFlag, std::uint8_t batteryLifePercent);

class Win32PowerStatus : public PowerStatus {
public:
    bool IsBatteryPowered() override;
};

}  // namespace volten
