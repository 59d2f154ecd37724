#pragma once
// The reminder window of a text task, shown modally for one firing.
#include <string>

namespace volten {

class ReminderPrompt {
public:
    virtual ~ReminderPrompt() = default;
    // Shows the window with the task-time text and the reminder; returns when
    // the user closes it. Other timers keep firing meanwhile.
    virtual void ShowReminder(const std::string& taskTimeText, const std::string& content) = 0;
};

}  // namespace volten
