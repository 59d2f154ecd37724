/*
 * Keeps the stored level, puts it on the screen at start and credits Savings with dimming on each
 * timer tick. LoadSettings and AfterBrightnessDialog set the level and then call ArmTimer.
 * ArmTimer reads dims_, so LoadSettings sets dims_ first.
 */
#include "screen/ScreenBrightness.h"

#include "screen/Brightness.h"
#include "screen/MonitorSettings.h"

namespace volten {

ScreenBrightness::ScreenBrightness(ScreenLight light, Savings& savings, Timer& timerMonitorBrightness,
                                   const TimerService& timers)
    : light_(light),
      savings_(savings),
      timer_(timerMonitorBrightness),
      timers_(timers),
      periodMs_(timerMonitorBrightness.Interval()),
      startMs_(timers.RunningMs()) {}

void ScreenBrightness::ArmTimer() {
    if (Brightness >= 100 || !dims_ || periodMs_ <= 0) {
        timer_.SetEnabled(false);
        return;
    }
    if (timer_.Enabled()) return;
    // The wait to the next beat: with a 60000 ms period, 150000 ms after the start is 30000 into
    // the period, giving an interval of 30000.
    const std::int64_t intoPeriod = (timers_.RunningMs() - startMs_) % periodMs_;
    timer_.SetInterval(static_cast<int>(periodMs_ - intoPeriod));
    timer_.SetEnabled(true);
}

void ScreenBrightness::LoadSettings(const IniFile& settings) {
    Brightness = LoadMonitorSettings(settings).Brightness;
    SetScreenBrightness(light_, StartupBrightness(Brightness));
    dims_ = CanDimScreen(light_);
    ArmTimer();
}

void ScreenBrightness::AfterBrightnessDialog(int brightness) {
    Brightness = brightness;
    ArmTimer();
}

void ScreenBrightness::TimerMonitorBrightnessTimer() {
    // The first tick after a wait came at the beat: from here a whole period.
    if (timer_.Interval() != periodMs_) timer_.SetInterval(periodMs_);
    if (Brightness >= 100 || !dims_) return;
    // The battery flag picks the wattage: nonzero credits 1 W, zero credits 2 W.
    const int watts = savings_.batteryFlag != 0 ? 1 : 2;
    savings_.CreditTick(periodMs_, watts, SavingCause::kDimming);
}

}  // namespace volten
