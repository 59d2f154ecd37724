#include "screen/ScreenBrightness.h"

#include "screen/Brightness.h"
#include "screen/MonitorSettings.h"

namespace volten {

ScreenBrightness::ScreenBrightness(ScreenLight light, Savings& savings, const Timer& timerMonitorBrightness)
    : light_(light), savings_(savings), timer_(timerMonitorBrightness) {}

void ScreenBrightness::LoadSettings(const IniFile& settings) {
    Brightness = LoadMonitorSettings(settings).Brightness;
    SetScreenBrightness(light_, StartupBrightness(Brightness));
    dims_ = CanDimScreen(light_);
}

void ScreenBrightness::AfterBrightnessDialog(int brightness) {
    Brightness = brightness;
}

void ScreenBrightness::TimerMonitorBrightnessTimer() {
    if (Brightness >= 100 || !dims_) return;
    const int watts = savings_.batteryFlag != 0 ? 1 : 2;
    savings_.CreditTick(timer_.Interval(), watts, SavingCause::kDimming);
}

}  // namespace volten
