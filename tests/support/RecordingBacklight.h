#pragma once
// A backlight for the brightness rules: it keeps every level set; a screen
// without one (present false) refuses them.
#include <optional>
#include <vector>

#include "hardware/Backlight.h"

namespace volten::test {

struct RecordingBacklight : Backlight {
    bool Present() override { return present; }
    bool SetLevel(int level) override {
        if (!present) return false;
        this->level = level;
        applied.push_back(level);
        return true;
    }
    std::optional<int> Level() override { return present ? level : std::nullopt; }
    bool present = true;
    std::optional<int> level;  // what the backlight stands at, unknown until set
    std::vector<int> applied;
};

}  // namespace volten::test
