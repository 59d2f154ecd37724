#pragma once
// A scripted device backend for tests.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hardware/DeviceBackend.h"

namespace volten::test {

// Devices per kind; a change flips the device's state unless it is refused.
class ScriptedDevices : public DeviceBackend {
public:
    std::map<DeviceKind, std::vector<DeviceEntry>> devices;
    std::set<std::string> refused;   // ids whose change fails
    std::set<std::string> noRights;  // ids this user may not switch (CanSwitch answers false)
    std::vector<std::pair<std::string, DeviceAction>> calls;
    std::string monitor, adapter;
    int listings = 0;              // ListDevices calls
    std::function<void()> onList;  // called at every ListDevices

    void Add(DeviceKind kind, const std::string& id, bool disabled) { devices[kind].push_back({id, disabled}); }
    bool Disabled(DeviceKind kind, const std::string& id) const {
        for (const auto& d : devices.at(kind))
            if (d.id == id) return d.disabled;
        ADD_FAILURE() << "no device " << id;
        return false;
    }

    std::vector<DeviceEntry> ListDevices(DeviceKind kind) override {
        ++listings;
        if (onList) onList();
        auto it = devices.find(kind);
        return it == devices.end() ? std::vector<DeviceEntry>{} : it->second;
    }
    bool SetDeviceState(DeviceKind kind, const DeviceEntry& device, DeviceAction action) override {
        calls.emplace_back(device.id, action);
        if (refused.count(device.id)) return false;
        for (auto& d : devices[kind])
            if (d.id == device.id) d.disabled = action == DICS_DISABLE;
        return true;
    }
    bool CanSwitch(DeviceKind, const DeviceEntry& device) override { return noRights.count(device.id) == 0; }
    // Kinds whose list ends early (TryListDevices answers false).
    std::set<DeviceKind> broken;
    bool TryListDevices(DeviceKind kind, std::vector<DeviceEntry>& list) override {
        list = ListDevices(kind);
        return broken.count(kind) == 0;
    }
    std::string MonitorName() override { return monitor; }
    std::string DisplayAdapterName() override { return adapter; }
};

}  // namespace volten::test
