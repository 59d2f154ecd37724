#pragma once
// TForm7, the reminder window of a text task: the task-time text, the task
// type and the reminder in a read-only memo, closed with "确定". A thin face
// over ReminderWindow.
#include <QDialog>

#include "tasks/ReminderPrompt.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace volten {

class TForm7 : public QDialog {
public:
    explicit TForm7(QWidget* parent = nullptr);
    // The window's texts from its model.
    void Show(const ReminderWindow& window);

    QLabel* TntLabel1;        // 定时时间：
    QLabel* TntLabel5;        // 任务类型：显示文字信息
    QGroupBox* TntGroupBox1;  // 信息内容：
    QPlainTextEdit* TntMemo1;
    QPushButton* TntBitBtn1;  // 确定

private:
    void TntBitBtn1Click();
};

// One TForm7 per reminder, shown modally and freed when it returns.
class QtReminderPrompt : public ReminderPrompt {
public:
    void ShowReminder(const std::string& taskTimeText, const std::string& content) override;
};

}  // namespace volten
