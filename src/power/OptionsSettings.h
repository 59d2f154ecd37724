#pragma once
// The [Options] section of the settings file (general options, the power
// ratings, the price and the saved-energy total), with its defaults, and the
// one place that reads and writes it.
#include <string>

#include "config/IniFile.h"
#include "power/Savings.h"

namespace volten {

inline constexpr const char* kOptionsSection = "Options";

// Members in the order of the keys in the file.
struct OptionsSettings {
    bool NoTray = false;
    bool NoSplash = false;
    double rate = 0.6;      // yuan per kWh
    double TotalPower = 0;  // saved kWh since the first start
    PowerRatings ratings;   // wCPU ... wOthers
};

// Every key of [Options] above; batteryPowered picks the battery PC's rating
// defaults. A missing or unreadable key keeps its default.
OptionsSettings LoadOptionsSettings(const IniFile& settings, bool batteryPowered);
// The program entry's reading of NoSplash alone.
bool LoadNoSplash(const IniFile& settings);
// The program entry's reading of NoTray alone: the icon is added before the rest starts.
bool LoadNoTray(const IniFile& settings);
// The general settings dialog's box, stored at once when clicked.
void SaveNoSplash(IniFile& settings, bool noSplash);
// The general settings dialog's store when it closes: rate, then wCPU ...
// wOthers in that order.
void SaveGeneralSettings(IniFile& settings, double rate, const PowerRatings& ratings);
// The saved-energy total.
void SaveTotalPower(IniFile& settings, double totalPower);

// The product web server: [Options] WebServer, an http or https address;
// anything else (or nothing) gives kDefaultWebServer.
inline constexpr const char* kDefaultWebServer = "http://www.volten.cn";
std::string ProductWebServer(const IniFile& settings);

}  // namespace volten
