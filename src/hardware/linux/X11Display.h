#pragma once
// The monitor's power through the X server's DPMS extension.
#include "hardware/Display.h"
#include "hardware/linux/X11Connection.h"

namespace volten {

class X11Display : public Display {
public:
    // Forces DPMS "off"; the server turns the monitor on at the next input.
    // Without an X display or a server with DPMS it does nothing.
    void TurnMonitorOff() override;

private:
    X11Connection x_;
};

}  // namespace volten
