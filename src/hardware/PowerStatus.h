#pragma once

namespace volten {

// Whether the PC runs from a battery or has one.
class PowerStatus {
public:
    virtual ~PowerStatus() = default;
    // True on battery, or on mains with a known system battery; false when unknown.
    virtual bool IsBatteryPowered() = 0;
};

}  // namespace volten
