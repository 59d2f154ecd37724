#pragma once
// The [Monitor] section of the settings file, with its default, and the one
// place that reads and writes it.
#include "config/IniFile.h"

namespace volten {

inline constexpr const char* kMonitorSection = "Monitor";

struct MonitorSettings {
    int Brightness = 128;  // 0 ... 256, 128 neutral
};

// A missing or unreadable key keeps its default.
MonitorSettings LoadMonitorSettings(const IniFile& settings);
// The brightness dialog's store when it closes.
void SaveMonitorSettings(IniFile& settings, const MonitorSettings& monitor);

}  // namespace volten
