#pragma once
// A screen for the brightness rules: it keeps the last ramp set and the level
// of every ramp applied; an unreadable one answers nothing.
#include <optional>
#include <vector>

#include "hardware/Gamma.h"
#include "screen/Brightness.h"

namespace volten::test {

struct RecordingGamma : Gamma {
    void SetGammaRamp(const GammaRamp& r) override {
        ramp = r;
        applied.push_back(BrightnessOfRamp(r));
    }
    std::optional<GammaRamp> GetGammaRamp() override {
        if (!readable) return std::nullopt;
        return ramp;
    }
    bool readable = true;
    std::optional<GammaRamp> ramp;
    std::vector<int> applied;  // the level of each ramp applied
};

}  // namespace volten::test
