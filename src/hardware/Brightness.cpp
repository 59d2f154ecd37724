/*
 * Turns a brightness level into a 256-entry gamma ramp and back, resizes ramps for devices of
 * other sizes, and sets or reads the level through a Gamma. A level's ramp scales entry i by level
 * + 128, so entry 1 alone holds the level and reading it back needs only that entry.
 */
#include "hardware/Brightness.h"

#include <algorithm>

namespace volten {

GammaRamp BrightnessRamp(int level) {
    GammaRamp ramp{};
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
    // Entry 1 of a ramp from BrightnessRamp is level + 128, so subtracting 128 returns the level.
    return static_cast<int>(ramp[1]) - 128;
}

std::vector<std::uint16_t> ResampleRamp(const std::uint16_t* ramp, std::size_t size, std::size_t newSize) {
    std::vector<std::uint16_t> out(newSize);
    if (newSize == 0 || size == 0) return out;
    if (size == 1 || newSize == 1) {
        std::fill(out.begin(), out.end(), ramp[0]);
        return out;
    }
    // Entry j sits at j x (size - 1) / (newSize - 1) in the old ramp, computed exactly.
    const std::uint64_t den = newSize - 1;
    // Only the last entry reaches pos (newSize - 1) x (size - 1), where rem is 0 and k is size -
    // 1, so ramp[k + 1] is read only when it lies inside the ramp.
    for (std::size_t j = 0; j < newSize; ++j) {
        const std::uint64_t pos = static_cast<std::uint64_t>(j) * (size - 1);
        const std::size_t k = static_cast<std::size_t>(pos / den);
        const std::uint64_t rem = pos % den;
        if (rem == 0) {
            out[j] = ramp[k];
            continue;
        }
        // The two neighbours are blended by distance. For example, going from 256 to 1024 entries
        // gives den 1023; j 1 gives pos 255, k 0 and rem 255, so ramp[0] weighs 768 and ramp[1]
        // weighs 255, and adding den / 2 rounds to the nearest.
        const std::uint64_t sum = static_cast<std::uint64_t>(ramp[k]) * (den - rem) + ramp[k + 1] * rem;
        out[j] = static_cast<std::uint16_t>((sum + den / 2) / den);
    }
    return out;
}

void SetScreenBrightness(Gamma& gamma, int level) {
    gamma.SetGammaRamp(BrightnessRamp(level));
}

std::optional<int> GetScreenBrightness(Gamma& gamma) {
    const std::optional<GammaRamp> ramp = gamma.GetGammaRamp();
    if (!ramp) return std::nullopt;
    // A ramp of all zeros counts as no reading rather than as level -128.
    if (std::all_of(ramp->begin(), ramp->end(), [](std::uint16_t v) { return v == 0; })) return std::nullopt;
    return BrightnessOfRamp(*ramp);
}

int StartupBrightness(int stored) {
    return std::clamp(stored, kMinBrightness, kMaxBrightness);
}

std::string BrightnessToolTip(int level) {
    return "当前屏幕亮度：" + std::to_string(level);
}

}  // namespace volten
