#pragma once
// The reminder window of a text task (TForm7), shown modally for one firing:
// the port the task checks show it through, and the window's texts.
#include <string>

namespace volten {

struct ReminderWindow {
    static constexpr const char* kTitle = "定时任务";
    static constexpr const char* kTimeCaption = "定时时间：";       // TntLabel1 before the task-time text
    static constexpr const char* kKind = "任务类型：显示文字信息";  // TntLabel5
    static constexpr const char* kContentCaption = "信息内容：";    // TntGroupBox1
    static constexpr const char* kOk = "确定";                      // TntBitBtn1, closes the window

    std::string TntLabel1;  // the task-time text
    std::string TntMemo1;   // the reminder, read only
};

class ReminderPrompt {
public:
    virtual ~ReminderPrompt() = default;
    // Shows the window with the task-time text and the reminder; returns when
    // the user closes it. Other timers keep firing meanwhile.
    virtual void ShowReminder(const std::string& taskTimeText, const std::string& content) = 0;
};

}  // namespace volten
