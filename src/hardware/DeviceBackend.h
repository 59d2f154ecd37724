#pragma once
// The platform side of the device kinds: which devices of a kind are present,
// whether each is disabled, and switching one of them.
#include <string>
#include <vector>

#include "hardware/DeviceKind.h"

namespace volten {

// One present device of a kind, as the backend enumerated it.
struct DeviceEntry {
    std::string id;         // the backend's handle for the device (a sysfs path on Linux)
    bool disabled = false;  // switched off on purpose; stopped for another reason counts as not disabled
};

// Why a kind's box is greyed: nothing of the kind found, found but not ours to
// switch, or no way to list the kind on this system.
enum class DeviceUnavailable { None, NoDevice, NoRights, Unsupported };

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    // The present devices of the kind in enumeration order; empty when there is
    // none or the list can't be obtained.
    virtual std::vector<DeviceEntry> ListDevices(DeviceKind kind) = 0;
    // The same list for a caller that must know whether it is whole: false
    // when the list can't be obtained or its walk ended early (list then holds
    // what was found).
    virtual bool TryListDevices(DeviceKind kind, std::vector<DeviceEntry>& list) {
        list = ListDevices(kind);
        return true;
    }
    // Enables or disables one device listed for the kind; true on success.
    // A refused change answers false and changes nothing.
    virtual bool SetDeviceState(DeviceKind kind, const DeviceEntry& device, DeviceAction action) = 0;
    // Whether the user running the program may switch the listed device: false
    // when the system would refuse the change for want of rights.
    virtual bool CanSwitch(DeviceKind kind, const DeviceEntry& device) { return true; }
    // Descriptions of the monitor and of the display adapter (the last one
    // found wins); empty when there is none or it can't be read.
    virtual std::string MonitorName() = 0;
    virtual std::string DisplayAdapterName() = 0;
};

}  // namespace volten
