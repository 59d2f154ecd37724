#pragma once
// The names of the PC's main components, as the system reports them.
#include <string>

namespace volten {

// What a component query answers when its source can't be read.
inline constexpr const char* kUnknownComponent = "Unknown";

class ComponentNames {
public:
    virtual ~ComponentNames() = default;
    // The first processor's name; empty when the system gives none.
    virtual std::string GetProcessorName() = 0;
    // One property of a class of components, by the WMI names ("Win32_BaseBoard"
    // "Manufacturer" and "Product", "Win32_DiskDrive" "Model",
    // "Win32_SoundDevice" "Caption"): the last component listed decides; empty
    // when none is listed or it has no such property; kUnknownComponent when
    // the source can't be read or the class is not known.
    virtual std::string QueryWmiProperty(const std::string& wmiClass, const std::string& property) = 0;
};

}  // namespace volten
