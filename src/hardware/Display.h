#pragma once

namespace volten {

class Display {
public:
    virtual ~Display() = default;
    // Switches the monitor off until the next keyboard or mouse input.
    virtual void TurnMonitorOff() = 0;
};

}  // namespace volten
