#pragma once
// The device kinds for dialogs' tests: their states as the test sets them; a
// switch changes nothing and answers false, and no kind has a saving timer.
#include <array>
#include <cstdlib>

#include "devices/DeviceKinds.h"

namespace volten::test {

struct ScriptedKinds : DeviceKindControl {
    std::array<DeviceKindState, kDeviceKindCount> states{};

    const DeviceKindState& State(DeviceKind kind) const override { return states[kind]; }
    bool SetDeviceKindState(DeviceKind, DeviceAction) override { return false; }
    Timer& KindTimer(DeviceKind) override { std::abort(); }
};

}  // namespace volten::test
