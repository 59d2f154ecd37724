#pragma once
// The six device kinds the program switches off to save power, their per-kind
// state, and the per-kind saving timers.
//
// (Interface agreed with the leave state; the implementation and the Linux
// device backend live beside it.)
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Timers.h"

namespace volten {

// In the fixed order every per-kind loop follows.
enum DeviceKind : int { CDROM = 0, Floppy, Modem, PCMCIA, Infrared, Bluetooth };
constexpr int kDeviceKindCount = 6;

enum DeviceAction : int { DICS_ENABLE = 1, DICS_DISABLE = 2 };

struct DeviceKindState {
    bool Present = false;       // the start-up scan found a device of the kind
    bool UserDisabled = false;  // disabled by the user's choice, not by the leave state
};

// What the leave state needs of the device kinds.
class DeviceKindControl {
public:
    virtual ~DeviceKindControl() = default;
    virtual const DeviceKindState& State(DeviceKind kind) const = 0;
    // Enables or disables every present device of the kind; the last device's
    // result, false when there is none. Failures are silent.
    virtual bool SetDeviceKindState(DeviceKind kind, DeviceAction action) = 0;
    // The kind's saving timer (TimerCDROMOptimize ... TimerBluetoothOptimize).
    virtual Timer& KindTimer(DeviceKind kind) = 0;
};

}  // namespace volten
