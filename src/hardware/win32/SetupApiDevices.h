#pragma once
// The device kinds through the Windows setup API: the present devices of each
// kind's setup class (SetupDiGetClassDevsW), their disabled state
// (CM_Get_DevNode_Status: a problem CM_PROB_DISABLED), and the switch
// through SetupDiSetClassInstallParamsW and SetupDiCallClassInstaller with
// DIF_PROPERTYCHANGE for all hardware profiles. A device's id is its device
// instance id.
#include <string>
#include <vector>

#include "hardware/DeviceBackend.h"

namespace volten {

// The setup class of a device kind, in the registry's text form
// ("{4D36E965-E325-11CE-BFC1-08002BE10318}").
const char* SetupClassOf(DeviceKind kind);
// The display adapter and monitor classes, read only for their names.
extern const char* const kDisplayAdapterClass;
extern const char* const kMonitorClass;

class SetupApiDevices : public DeviceBackend {
public:
    std::vector<DeviceEntry> ListDevices(DeviceKind kind) override;
    // False when the class's list can't be obtained or its walk ends on an error.
    bool TryListDevices(DeviceKind kind, std::vector<DeviceEntry>& list) override;
    // False, and nothing changed, when the device is no longer present or
    // Windows refuses (without administrator rights it does).
    bool SetDeviceState(DeviceKind kind, const DeviceEntry& device, DeviceAction action) override;
    // Whether this process runs with administrator rights in force (elevated).
    bool CanSwitch(DeviceKind kind, const DeviceEntry& device) override;
    // The device description (SPDRP_DEVICEDESC) of the last device of the
    // class; empty when there is none or it can't be read.
    std::string MonitorName() override;
    std::string DisplayAdapterName() override;
};

}  // namespace volten
