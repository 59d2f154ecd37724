#pragma once
// A user interface for the main state in tests: message boxes are answered
// from a script (answers, in order) and then all with the same answer, every
// box, error box and balloon is recorded, every countdown is cancelled (so
// nothing acts on the PC unless a test gives its own countdown).
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/Prompts.h"

namespace volten::test {

struct RecordingUi : Prompts, Balloons, CountdownPrompt {
    struct Box {
        std::string text, caption;
        unsigned style = 0;
    };
    explicit RecordingUi(int everyAnswer = mb::kIdOk) : answer(everyAnswer) {}

    std::deque<int> answers;                                    // the answers of the next boxes, in order
    int answer;                                                 // the answer of every box after them
    std::vector<Box> boxes;                                     // the message boxes shown
    std::vector<std::string> errors;                            // texts of the error boxes shown
    std::vector<std::pair<std::string, std::string>> balloons;  // title, text

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        boxes.push_back({text, caption, style});
        if (answers.empty()) return answer;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void ErrorBox(const std::string& text) override { errors.push_back(text); }
    void ShowBalloon(const std::string& title, const std::string& text) override { balloons.emplace_back(title, text); }
    int RunCountdown(const CountdownRequest&) override { return kCancelled; }

    // The texts of the message boxes shown.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const Box& b : boxes) texts.push_back(b.text);
        return texts;
    }
};

}  // namespace volten::test
