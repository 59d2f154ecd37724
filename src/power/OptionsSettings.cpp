/*
 * Every read and write of the [Options] keys goes through these functions. Each read falls back to
 * the defaults in the OptionsSettings and PowerRatings initialisers, so those defaults are kept in
 * one place.
 */
#include "power/OptionsSettings.h"

namespace volten {

OptionsSettings LoadOptionsSettings(const IniFile& settings, bool batteryPowered) {
    // A default-built instance supplies every fallback value below.
    const OptionsSettings d;
    OptionsSettings s;
    s.NoTray = settings.ReadBool(kOptionsSection, "NoTray", d.NoTray);
    s.NoSplash = settings.ReadBool(kOptionsSection, "NoSplash", d.NoSplash);
    s.rate = settings.ReadFloat(kOptionsSection, "rate", d.rate);
    s.TotalPower = settings.ReadFloat(kOptionsSection, "TotalPower", d.TotalPower);
    // The rating defaults depend on the power source; the key names stay the same.
    const PowerRatings r = batteryPowered ? PowerRatings::Battery() : PowerRatings::Desktop();
    const auto rating = [&](const char* key, int def) { return settings.ReadInteger(kOptionsSection, key, def); };
    s.ratings.wCPU = rating("wCPU", r.wCPU);
    s.ratings.wMainBoard = rating("wMainBoard", r.wMainBoard);
    s.ratings.wMonitor = rating("wMonitor", r.wMonitor);
    s.ratings.wVedioAdapter = rating("wVedioAdapter", r.wVedioAdapter);
    s.ratings.wHardDisk = rating("wHardDisk", r.wHardDisk);
    s.ratings.wSoundAdapter = rating("wSoundAdapter", r.wSoundAdapter);
    s.ratings.wOthers = rating("wOthers", r.wOthers);
    return s;
}

bool LoadNoSplash(const IniFile& settings) {
    // NoSplash and NoTray read alone use the same struct defaults as the full load.
    return settings.ReadBool(kOptionsSection, "NoSplash", OptionsSettings{}.NoSplash);
}

bool LoadNoTray(const IniFile& settings) {
    return settings.ReadBool(kOptionsSection, "NoTray", OptionsSettings{}.NoTray);
}

void SaveNoSplash(IniFile& settings, bool noSplash) {
    settings.WriteBool(kOptionsSection, "NoSplash", noSplash);
}

void SaveGeneralSettings(IniFile& settings, double rate, const PowerRatings& ratings) {
    // Keys are written in the order the header states: rate, then the seven ratings.
    settings.WriteFloat(kOptionsSection, "rate", rate);
    settings.WriteInteger(kOptionsSection, "wCPU", ratings.wCPU);
    settings.WriteInteger(kOptionsSection, "wMainBoard", ratings.wMainBoard);
    settings.WriteInteger(kOptionsSection, "wMonitor", ratings.wMonitor);
    settings.WriteInteger(kOptionsSection, "wVedioAdapter", ratings.wVedioAdapter);
    settings.WriteInteger(kOptionsSection, "wHardDisk", ratings.wHardDisk);
    settings.WriteInteger(kOptionsSection, "wSoundAdapter", ratings.wSoundAdapter);
    settings.WriteInteger(kOptionsSection, "wOthers", ratings.wOthers);
}

void SaveTotalPower(IniFile& settings, double totalPower) {
    settings.WriteFloat(kOptionsSection, "TotalPower", totalPower);
}

std::string ProductWebServer(const IniFile& settings) {
    std::string s = settings.ReadString(kOptionsSection, "WebServer", kDefaultWebServer);
    const bool web = s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
    // A space, tab or line break anywhere rejects the whole value rather than being trimmed.
    if (!web || s.find_first_of(" \t\r\n") != std::string::npos) return kDefaultWebServer;
    return s;
}

}  // namespace volten
