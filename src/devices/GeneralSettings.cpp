/*
 * Holds the general settings dialog's values and rules apart from its widgets. FormCreate fills
 * the fields from the ports: autorun, component names, the device box scan, price and ratings. The
 * window then shows them and forwards its clicks and changes to the handlers, which update the
 * fields and pass them on to autorun, the settings file or the device kinds. TntFormClose hands
 * the ratings and price back to Savings and writes them to the settings file. Ratings and price
 * are clamped on every way in.
 */
#include "devices/GeneralSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "power/OptionsSettings.h"

namespace volten {

namespace {

std::string Trim(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    return s.substr(i);
}

// The array order wCPU ... wOthers is the order of the rating boxes, and FromArray reads it back
// in that same order.
std::array<int, GeneralSettings::kRatingCount> ToArray(const PowerRatings& r) {
    return {r.wCPU, r.wMainBoard, r.wMonitor, r.wVedioAdapter, r.wHardDisk, r.wSoundAdapter, r.wOthers};
}

PowerRatings FromArray(const std::array<int, GeneralSettings::kRatingCount>& a) {
    return {a[0], a[1], a[2], a[3], a[4], a[5], a[6]};
}

}  // namespace

int GeneralSettings::ClampRating(long long value) {
    return static_cast<int>(std::clamp<long long>(value, kRatingMin, kRatingMax));
}

int GeneralSettings::RatingFromText(const std::string& text) {
    const std::string t = Trim(text);
    // A leading sign is skipped; an empty text or a lone sign reads as the least rating.
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i == t.size()) return kRatingMin;
    long long value = 0;
    for (std::size_t j = i; j < t.size(); ++j) {
        if (t[j] < '0' || t[j] > '9') return kRatingMin;
        // Examples: " +250 " reads 250 and clamps to 200, "-5" clamps to 1, and "12a" gives 1.
        // Capping the digits keeps value*10 far inside long long, however long the text.
        value = std::min<long long>(value * 10 + (t[j] - '0'), 1'000'000'000'000LL);  // far beyond the range
    }
    return ClampRating(t[0] == '-' ? -value : value);
}

double GeneralSettings::ClampRate(double value) {
    if (!(value >= kRateMin)) return kRateMin;  // NaN too
    return std::min(value, kRateMax);
}

std::string GeneralSettings::RateText(double value, const LocaleConventions& locale) {
    const double cents = value * 100;
    // The tolerance absorbs binary rounding, so 0.6 counts as 60 cents and shows two decimals.
    // 0.605 gives 60.5 cents and keeps its decimals.
    if (std::abs(cents - std::round(cents)) < 1e-6) return FormatFixed(value, 2, locale);
    return FloatToStr(value, locale);
}

std::string GeneralSettings::TotalText(int total) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "计算机总功率： %d 瓦.", total);
    return buf;
}

GeneralSettings::GeneralSettings(GeneralSettingsPorts ports) : ports_(ports) {}

void GeneralSettings::FormCreate() {
    // A box ticked here acts as the user's tick would.
    if (ports_.autorun.IsAutorunOn()) chbAutoRunClick(true);
    lblCPU = Trim(ports_.names.GetProcessorName());
    lblMonitor = ports_.devices.MonitorName;
    lblDisplay = ports_.devices.DisplayAdapterName;
    if (ports_.noSplash) chbNoSplashClick(true);
    deviceBoxes = ports_.devices.ScanDeviceBoxes();
    rate = ClampRate(ports_.savings.rate);
    ratings = ToArray(ports_.savings.ratings);
    // Ratings stored outside 1 ... 200 are pulled into range before the boxes show them.
    for (int& r : ratings) r = ClampRating(r);
    const auto query = [this](const char* cls, const char* property) {
        return Trim(ports_.names.QueryWmiProperty(cls, property));
    };
    lblMainboard = query("Win32_BaseBoard", "Manufacturer");
    // The manufacturer and the product are joined by two spaces, even when one of them is empty.
    lblMainboard += "  " + query("Win32_BaseBoard", "Product");
    lblDiskDrive = query("Win32_DiskDrive", "Model");
    lblCDROMDrive = query("Win32_SoundDevice", "Caption");
    // The total is taken from the clamped ratings.
    lblPower = TotalText(GetTotalRating());
}

void GeneralSettings::chbAutoRunClick(bool ticked) {
    chbAutoRun = ticked;
    ports_.autorun.SetAutorun(ticked);
}

void GeneralSettings::chbNoSplashClick(bool ticked) {
    chbNoSplash = ticked;
    SaveNoSplash(ports_.settings, ticked);
    ports_.noSplash = ticked;
}

void GeneralSettings::DeviceBoxClick(DeviceKind kind, bool ticked) {
    deviceBoxes.ticked[kind] = ticked;
    // The box state is stored either way. A tick asks for disable and an untick for enable, but
    // only when every device list was read.
    if (deviceBoxes.armed) ports_.devices.ApplyUserDeviceChoice(kind, ticked ? DICS_DISABLE : DICS_ENABLE);
}

void GeneralSettings::SpinEditCPUChange(int index, int value) {
    // An index outside the seven boxes is ignored.
    if (index < 0 || index >= kRatingCount) return;
    ratings[index] = ClampRating(value);
    lblPower = TotalText(GetTotalRating());
}

void GeneralSettings::RateChange(double value) {
    rate = ClampRate(value);
}

int GeneralSettings::GetTotalRating() const {
    return FromArray(ratings).Total();
}

void GeneralSettings::TntFormClose() {
    // Savings gets the values first; the settings file then gets the same figures.
    ports_.savings.ratings = FromArray(ratings);
    ports_.savings.rate = rate;
    SaveGeneralSettings(ports_.settings, rate, ports_.savings.ratings);
}

}  // namespace volten
