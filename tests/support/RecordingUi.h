#pragma once
// A user interface for the main state in tests: every message box gets the
// same answer, error boxes and balloons are recorded, every countdown is
// cancelled (so nothing acts on the PC unless a test gives its own countdown).
#include <string>
#include <utility>
#include <vector>

#include "core/Prompts.h"

namespace volten::test {

struct RecordingUi : Prompts, Balloons, CountdownPrompt {
    int answer = mb::kIdOk;
    std::vector<std::string> boxes;                             // texts of the message boxes shown
    std::vector<std::pair<std::string, unsigned>> boxStyles;    // caption and style of each box shown
    std::vector<std::string> errors;                            // texts of the error boxes shown
    std::vector<std::pair<std::string, std::string>> balloons;  // title, text

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        boxes.push_back(text);
        boxStyles.emplace_back(caption, style);
        return answer;
    }
    void ErrorBox(const std::string& text) override { errors.push_back(text); }
    void ShowBalloon(const std::string& title, const std::string& text) override { balloons.emplace_back(title, text); }
    int RunCountdown(const CountdownRequest&) override { return kCancelled; }
};

}  // namespace volten::test
