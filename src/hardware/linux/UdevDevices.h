#pragma once
// The device kinds on Linux: devices found through libudev, switched through
// sysfs attributes, driver unbind/bind, and rfkill.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hardware/DeviceBackend.h"

struct udev;
struct udev_device;

namespace volten {

class UdevDevices : public DeviceBackend {
public:
    // rfkillNode is the rfkill control device, used when the radio's sysfs
    // switch is refused (it is root's; the control device is usually the
    // desktop user's).
    explicit UdevDevices(std::string rfkillNode = "/dev/rfkill");
    ~UdevDevices() override;
    UdevDevices(const UdevDevices&) = delete;
    UdevDevices& operator=(const UdevDevices&) = delete;

    std::vector<DeviceEntry> ListDevices(DeviceKind kind) override;
    // False without a udev context.
    bool TryListDevices(DeviceKind kind, std::vector<DeviceEntry>& list) override;
    bool SetDeviceState(DeviceKind kind, const DeviceEntry& device, DeviceAction action) override;
    // Whether this user may write the switch SetDeviceState would write.
    bool CanSwitch(DeviceKind kind, const DeviceEntry& device) override;
    std::string MonitorName() override;
    std::string DisplayAdapterName() override;

private:
    void AddRfkill(std::vector<DeviceEntry>& list, const char* type);
    void AddDriverBound(std::vector<DeviceEntry>& list, udev_device* classDevice);
    void AddRemembered(std::vector<DeviceEntry>& list, DeviceKind kind);
    bool SetRfkill(const std::string& syspath, bool block);
    bool SetDriverBound(DeviceKind kind, const std::string& syspath, bool bind);
    bool SetPcmciaSocket(const std::string& syspath, bool insert);

    udev* udev_;
    std::string rfkillNode_;
    // What this program switched off in this run and Linux no longer lists by
    // itself: devices whose driver it unbound (their class device goes with
    // the driver), and PCMCIA sockets whose card it ejected.
    std::map<std::string, DeviceKind> unbound_;
    std::set<std::string> ejected_;
};

}  // namespace volten
