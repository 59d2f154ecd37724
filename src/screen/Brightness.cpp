/*
 * Builds the gamma ramp for a brightness level and reads the level back from a ramp. Setting or
 * reading a level goes to the backlight when one is present, otherwise to the gamma ramp. It also
 * clamps a stored start-up level and forms the tool tip text.
 */
#include "screen/Brightness.h"

#include <algorithm>
#include <cstdint>

namespace volten {

GammaRamp BrightnessRamp(int level) {
    GammaRamp ramp{};
    // Entry i grows linearly with i. Level 128 gives 256 x i, so entry 255 is 65280. Level 256
    // gives 384 x i, which passes 65535 from i = 171 on and is capped there.
    for (int i = 0; i < 256; ++i) {
        // Wraps like the signed 32-bit product it stands for.
        const auto product =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(level + 128) * static_cast<std::uint32_t>(i));
        const std::int32_t v = product > 65535 ? 65535 : product;
        ramp[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFF);
    }
    return ramp;
}

int BrightnessOfRamp(const GammaRamp& ramp) {
    // Entry 1 is level + 128 and is never capped in range, so subtracting 128 recovers the level:
    // a ramp built for 100 has 228 as entry 1.
    return static_cast<int>(ramp[1]) - 128;
}

void SetScreenBrightness(Gamma& gamma, int level) {
    gamma.SetGammaRamp(BrightnessRamp(level));
}

std::optional<int> GetScreenBrightness(Gamma& gamma) {
    const std::optional<GammaRamp> ramp = gamma.GetGammaRamp();
    if (!ramp) return std::nullopt;
    if (std::all_of(ramp->begin(), ramp->end(), [](std::uint16_t v) { return v == 0; })) return std::nullopt;
    return BrightnessOfRamp(*ramp);
}

void SetScreenBrightness(const ScreenLight& light, int level) {
    if (light.backlight.Present())
        light.backlight.SetLevel(level);
    else
        SetScreenBrightness(light.gamma, level);
}

std::optional<int> GetScreenBrightness(const ScreenLight& light) {
    if (light.backlight.Present()) return light.backlight.Level();
    return GetScreenBrightness(light.gamma);
}

bool CanDimScreen(const ScreenLight& light) {
    // A server that keeps a ramp answers one, even all zeros; only a missing
    // ramp means no gamma control.
    return light.backlight.Present() || light.gamma.GetGammaRamp().has_value();
}

int StartupBrightness(int stored) {
    return std::clamp(stored, kMinBrightness, kMaxBrightness);
}

std::string BrightnessToolTip(int level) {
    return "当前屏幕亮度：" + std::to_string(level);
}

}  // namespace volten
