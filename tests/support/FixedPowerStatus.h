#pragma once
// The battery question for tests: answers what the test set.
#include "hardware/PowerStatus.h"

namespace volten::test {

struct FixedPowerStatus : PowerStatus {
    bool battery = false;

    bool IsBatteryPowered() override { return battery; }
};

}  // namespace volten::test
