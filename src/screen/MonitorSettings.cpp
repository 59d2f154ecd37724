/*
 * Maps the [Monitor] Brightness key to MonitorSettings and back; a read passes the struct's 128 as
 * the fallback.
 */
#include "screen/MonitorSettings.h"

namespace volten {

MonitorSettings LoadMonitorSettings(const IniFile& settings) {
    MonitorSettings s;
    s.Brightness = settings.ReadInteger(kMonitorSection, "Brightness", s.Brightness);
    return s;
}

void SaveMonitorSettings(IniFile& settings, const MonitorSettings& monitor) {
    settings.WriteInteger(kMonitorSection, "Brightness", monitor.Brightness);
}

}  // namespace volten
