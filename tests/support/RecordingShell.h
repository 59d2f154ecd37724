#pragma once
// Opening with the desktop's default program, for tests: every target is
// recorded and answered with result.
#include <string>
#include <vector>

#include "hardware/ShellOpen.h"

namespace volten::test {

struct RecordingShell : ShellOpen {
    std::vector<std::string> targets;  // in the order asked
    bool result = true;

    bool OpenWithDefaultProgram(const std::string& target) override {
        targets.push_back(target);
        return result;
    }
};

}  // namespace volten::test
