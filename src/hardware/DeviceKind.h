#pragma once
// The six device kinds the program switches off to save power, and the two
// switch actions, as the device backends and the device rules name them.

namespace volten {

// In the fixed order every per-kind loop follows.
enum DeviceKind : int { CDROM = 0, Floppy, Modem, PCMCIA, Infrared, Bluetooth };
constexpr int kDeviceKindCount = 6;

enum DeviceAction : int { DICS_ENABLE = 1, DICS_DISABLE = 2 };

}  // namespace volten
