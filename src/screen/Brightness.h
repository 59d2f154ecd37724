#pragma once
// The screen brightness level and what carries it to the screen: the
// backlight where the screen has one, else the gamma ramp.
#include <optional>
#include <string>

#include "hardware/Backlight.h"
#include "hardware/Gamma.h"

namespace volten {

inline constexpr int kMinBrightness = 0;
inline constexpr int kMaxBrightness = 256;
inline constexpr int kNeutralBrightness = 128;

// Entry i is (level + 128) x i as a signed 32-bit product, capped at 65535, its
// low 16 bits kept (so a level below -128 wraps, as the formula does).
GammaRamp BrightnessRamp(int level);
// The level a ramp carries: its second entry - 128. Exact for every ramp
// BrightnessRamp builds for 0 ... 256.
int BrightnessOfRamp(const GammaRamp& ramp);

// SetScreenBrightness: the level's ramp on every output.
void SetScreenBrightness(Gamma& gamma, int level);
// GetScreenBrightness: the level of the ramp in force; nothing when the ramp
// cannot be read or is all black (a server that keeps no real ramp).
std::optional<int> GetScreenBrightness(Gamma& gamma);
// The two ways a level reaches the screen. A backlight saves power and takes
// the level alone, so the light is not dimmed twice; the gamma ramp serves a
// screen without one.
struct ScreenLight {
    Gamma& gamma;
    Backlight& backlight;
};
// SetScreenBrightness: the level on the backlight, or as the ramp on every output.
void SetScreenBrightness(const ScreenLight& light, int level);
// GetScreenBrightness: the level the backlight stands at, or the ramp's.
std::optional<int> GetScreenBrightness(const ScreenLight& light);
// Whether a level can dim this screen: it has a backlight or a gamma ramp.
bool CanDimScreen(const ScreenLight& light);
// What the brightness dialog says when it cannot.
inline constexpr const char* kCannotDimText = "此屏幕无法调暗。";

// What the start-up applies for a stored level: clamped into 0 ... 256. Below
// 0 the formula dims past what the dialog offers, to a black screen at -128
// and to scrambled ramps under it, which the user could not see to undo.
int StartupBrightness(int stored);

// The track bar's tool tip for a level.
std::string BrightnessToolTip(int level);

}  // namespace volten
