#pragma once
// The component names on Linux, read from /proc and /sys under a root folder
// (tests point it at a fixture tree):
// - processor: the first "model name" of /proc/cpuinfo;
// - mainboard: /sys/class/dmi/id/board_vendor and board_name;
// - disk drive: the model of the last whole disk under /sys/block (by name),
//   leaving out virtual disks (loop, RAM, device-mapper: no device behind
//   them), optical drives and floppies; a disk without a model of its own
//   (virtio) takes the name the hardware database gives its bus device;
// - sound device: the short name of the last card in /proc/asound/cards.
#include <string>

#include "hardware/ComponentNames.h"

namespace volten {

class SysfsComponentNames : public ComponentNames {
public:
    explicit SysfsComponentNames(std::string root = "/");

    std::string GetProcessorName() override;
    std::string QueryWmiProperty(const std::string& wmiClass, const std::string& property) override;

    // The parts, as QueryWmiProperty answers them.
    std::string BoardAttribute(const char* name);
    std::string DiskDriveModel();
    std::string SoundDeviceName();

private:
    std::string Path(const std::string& absolute) const { return root_ + absolute; }

    std::string root_;
};

}  // namespace volten
