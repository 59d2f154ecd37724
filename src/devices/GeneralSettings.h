#pragma once
// The rules of the general settings dialog (TForm2): the component names
// beside the seven power ratings, the price, the autorun and no-splash options
// and the six device boxes. The window shows these fields and forwards its
// clicks and changes here.
#include <array>
#include <string>

#include "config/IniFile.h"
#include "config/Locale.h"
#include "devices/DeviceKinds.h"
#include "hardware/Autorun.h"
#include "hardware/ComponentNames.h"
#include "power/Savings.h"

namespace volten {

// What the dialog works on, all owned by the main window.
struct GeneralSettingsPorts {
    IniFile& settings;
    Savings& savings;  // the live ratings and price
    bool& noSplash;    // the main window's NoSplash
    DeviceKinds& devices;
    ComponentNames& names;
    Autorun& autorun;
};

class GeneralSettings {
public:
    static constexpr int kRatingCount = 7;  // SpinEditCPU ... SpinEditOthers
    static constexpr int kRatingMin = 1, kRatingMax = 200;
    static constexpr double kRateMin = 0.01, kRateMax = 10, kRateStep = 0.01;

    // A rating box's value: held within 1 ... 200.
    static int ClampRating(long long value);
    // A rating box's text: a whole number, clamped; anything else reads as 1.
    static int RatingFromText(const std::string& text);
    // The price box's value: held within 0.01 ... 10 (a value that is not a
    // number reads as the least).
    static double ClampRate(double value);
    // The price box's text: cents as "0.60", a finer price with the decimals it has.
    static std::string RateText(double value, const LocaleConventions& locale);
    // "计算机总功率： %d 瓦."
    static std::string TotalText(int total);

    explicit GeneralSettings(GeneralSettingsPorts ports);

    // FormCreate after the font, in its order: the autorun box (writing the
    // entry again when it is on), the processor, monitor and display names, the
    // no-splash box (writing NoSplash again when it is on), the device boxes,
    // the price and ratings, the other names, the total.
    void FormCreate();

    // What the dialog shows.
    bool chbAutoRun = false;
    bool chbNoSplash = false;
    std::string lblCPU, lblMainboard, lblMonitor, lblDisplay, lblDiskDrive, lblCDROMDrive;
    DeviceBoxScan deviceBoxes;  // enabled, ticked, armed
    double rate = kRateMin;     // FlatSpinEditFloat1
    std::array<int, kRatingCount> ratings{};
    std::string lblPower;

    // The handlers; each is given the box's new state.
    void chbAutoRunClick(bool ticked);
    void chbNoSplashClick(bool ticked);
    // chbCDROMClick ... chbBluetoothClick: switches the kind only once armed.
    void DeviceBoxClick(DeviceKind kind, bool ticked);
    // Any rating box changed (index in table order); the total follows.
    void SpinEditCPUChange(int index, int value);
    // The price box changed.
    void RateChange(double value);
    int GetTotalRating() const;
    // However the dialog closes: the ratings and the price go to the main
    // window, then rate, wCPU ... wOthers to the settings file in that order.
    void TntFormClose();

private:
    GeneralSettingsPorts ports_;
};

}  // namespace volten
