#include "screen/ScreenBrightness.h"

#include "screen/Brightness.h"
#include "screen/MonitorSettings.h"

namespace volten {

ScreenBrightness::ScreenBrightness(Gamma& gamma, Savings& savings, const Timer& timerMonitorBrightness)
    : gamma_(gamma), savings_(savings), timer_(timerMonitorBrightness) {}

void ScreenBrightness::LoadSettings(const IniFile& settings) {
    Brightness = LoadMonitorSettings(settings).Brightness;
    SetScreenBrightness(gamma_, StartupBrightness(Brightness));
}

void ScreenBrightness::AfterBrightnessDialog(int brightness) {
    Brightness = brightness;
}

void ScreenBrightness::TimerMonitorBrightnessTimer() {
    if (Brightness >= 100) return;
    const int watts = savings_.batteryFlag != 0 ? 1 : 2;
    savings_.CreditTick(timer_.Interval(), watts, SavingCause::kDimming);
}

}  // namespace volten
