#pragma once
// The screen's brightness while the program runs: the level stored in
// [Monitor], applied at the start, and the credit a dimmed screen earns on each
// tick of the main window's TimerMonitorBrightness, earned only where the level
// can dim the screen (a backlight or a gamma ramp). The timer sleeps while no
// tick could earn anything and wakes at the moment its next tick would have
// come, so its ticks keep the beat of the start.
#include <cstdint>

#include "config/IniFile.h"
#include "core/Timers.h"
#include "power/Savings.h"
#include "screen/Brightness.h"

namespace volten {

class ScreenBrightness {
public:
    // timerMonitorBrightness is the main window's timer whose ticks credit the
    // dimmed screen, made and started just now by timers; its interval is the
    // span each tick credits.
    ScreenBrightness(ScreenLight light, Savings& savings, Timer& timerMonitorBrightness, const TimerService& timers);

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
    // Starts the timer, due at the next tick of the start's beat, while a tick
    // can earn; stops it otherwise.
    void ArmTimer();

    ScreenLight light_;
    bool dims_ = false;
    Savings& savings_;
    Timer& timer_;
    const TimerService& timers_;
    const int periodMs_;
    const std::int64_t startMs_;
};

}  // namespace volten
