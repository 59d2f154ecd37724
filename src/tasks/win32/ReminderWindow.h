#pragma once
// TForm7 on Windows: the reminder window of a text task, a dialog showing the
// task-time text and the reminder read only, closed with "确定".
#include "tasks/ReminderPrompt.h"

namespace volten {

class Win32ReminderPrompt : public ReminderPrompt {
public:
    void ShowReminder(const std::string& taskTimeText, const std::string& content) override;
};

}  // namespace volten
