#pragma once
// Tray balloons for tests: every balloon shown is recorded.
#include <string>
#include <utility>
#include <vector>

#include "core/Prompts.h"

namespace volten::test {

struct RecordingBalloons : Balloons {
    std::vector<std::pair<std::string, std::string>> shown;  // title, text

    void ShowBalloon(const std::string& title, const std::string& text) override { shown.emplace_back(title, text); }
};

}  // namespace volten::test
