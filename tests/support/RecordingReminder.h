#pragma once
// The reminder window for tests: every reminder shown is recorded, and it
// closes at once.
#include <string>
#include <vector>

#include "tasks/ReminderPrompt.h"

namespace volten::test {

struct RecordingReminder : ReminderPrompt {
    std::vector<std::string> shown;  // the contents, in order

    void ShowReminder(const std::string&, const std::string& content) override { shown.push_back(content); }
};

}  // namespace volten::test
