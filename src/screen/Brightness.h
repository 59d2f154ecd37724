#pragma once
// The screen brightness level and the gamma ramp that carries it.
#include <optional>
#include <string>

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
// What the start-up applies for a stored level: clamped into 0 ... 256. Below
// 0 the formula dims past what the dialog offers, to a black screen at -128
// and to scrambled ramps under it, which the user could not see to undo.
int StartupBrightness(int stored);

// The track bar's tool tip for a level.
std::string BrightnessToolTip(int level);

}  // namespace volten
