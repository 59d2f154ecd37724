#pragma once
// The screen's brightness while the program runs: the level stored in
// [Monitor], applied at the start, and the credit a dimmed screen earns on each
// tick of the main window's TimerMonitorBrightness, earned only where the level
// can dim the screen (a backlight or a gamma ramp).
#include "config/IniFile.h"
#include "core/Timers.h"
#include "power/Savings.h"
#include "screen/Brightness.h"

namespace volten {

class ScreenBrightness {
public:
    // timerMonitorBrightness is the main window's timer whose ticks credit the
    // dimmed screen; its interval is the span each tick credits.
    ScreenBrightness(ScreenLight light, Savings& savings, const Timer& timerMonitorBrightness);

    // [Monitor] Brightness as stored; the start applies it clamped into 0 ... 256.
    int Brightness = 128;

    // The start's step: reads [Monitor] Brightness and applies it, clamped, and
    // learns whether the screen can be dimmed at all.
    void LoadSettings(const IniFile& settings);
    // The level the brightness dialog stored: the credit follows it from the next tick.
    void AfterBrightnessDialog(int brightness);
    // One tick of TimerMonitorBrightness: 2 W (1 W on a battery PC) over the
    // interval while Brightness is below 100 and the screen can be dimmed.
    void TimerMonitorBrightnessTimer();

private:
    ScreenLight light_;
    bool dims_ = false;
    Savings& savings_;
    const Timer& timer_;
};

}  // namespace volten
