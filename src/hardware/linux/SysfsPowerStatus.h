#pragma once
// The battery question from the kernel's power supplies (/sys/class/power_supply).
#include "hardware/PowerStatus.h"

namespace volten {

class SysfsPowerStatus : public PowerStatus {
public:
    // True when Mains supplies exist and none is online (on battery), or when
    // one is online and a system battery with a known charge is present.
    // Without any Mains supply the line status is unknown: false.
    bool IsBatteryPowered() override;
};

}  // namespace volten
