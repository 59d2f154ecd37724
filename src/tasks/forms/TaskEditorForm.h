#pragma once
// TForm5, the task list editor: list mode shows the tasks of Task.dat with
// their check boxes; add and edit mode show the editing controls under the
// list. A thin face over TaskEditor, which holds the rows and the rules.
#include <QDialog>
#include <functional>
#include <string>

#include "core/Clock.h"
#include "core/Prompts.h"
#include "tasks/TaskEditor.h"

class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace volten {

class TForm5 : public QDialog {
public:
    explicit TForm5(TaskEditorPorts ports, QWidget* parent = nullptr);
    ~TForm5() override;

    TaskEditor& Editor() { return editor_; }
    // Whether FormClose has run (the window was closed and its rows written, or
    // the user chose to drop them).
    bool Closed() const { return closed_; }
    // FormClose for the end of the program: the rows are written, nothing is asked.
    void CloseForExit();
    // The program is ending: a close from now on writes the rows and asks nothing.
    void ProgramEnding() { programEnding_ = true; }

    // Handlers.
    void FormCreate();
    void TntBitBtn1Click();
    void TntBitBtn2Click();
    void TntBitBtn3Click();
    void TntBitBtn4Click();
    void TntBitBtn5Click();
    void TntBitBtn6Click();
    void TntComboBox1Change();
    void TntRadioGroup1Click();
    void TntDateTimePicker1Change();
    void TntDateTimePicker2Change();
    void ListView1Change();
    void ListView1DblClick();

    QLabel* TntImage1;        // the clock picture
    QLabel* TntLabel7;        // 通过简单的设置，让软件在预设时间完成指定的任务，…
    QGroupBox* TntGroupBox1;  // 定时任务列表：
    QTreeWidget* ListView1;
    QGroupBox* TntRadioGroup1;  // 类型
    QButtonGroup* kindButtons;
    QRadioButton* kindRadios[6];
    QGroupBox* TntGroupBox4;            // 方式、时间
    QLabel* TntLabel1;                  // 定时方式：
    QLabel* TntLabel5;                  // 每隔      分钟
    QLabel* TntLabel4;                  // 任务时间：
    QComboBox* TntComboBox1;            // the recurrence
    QComboBox* TntComboBox3;            // the weekday
    QLineEdit* TntEdit2;                // the interval in minutes
    QDateTimeEdit* TntDateTimePicker1;  // the date
    QDateTimeEdit* TntDateTimePicker2;  // the time of day
    QGroupBox* TntGroupBox5;            // 文字信息
    QGroupBox* TntGroupBox2;            // no caption; holds TntLabel3
    QLabel* TntLabel3;                  // (无)
    QPlainTextEdit* TntMemo1;
    QWidget* TntPanel1;       // the path row
    QLabel* TntLabel2;        // 路径：
    QLineEdit* TntEdit1;      // the path
    QPushButton* TntBitBtn1;  // 添加任务 / 保  存 (stores the task)
    QPushButton* TntBitBtn2;  // 添加任务 (opens add mode)
    QPushButton* TntBitBtn3;  // 删  除
    QPushButton* TntBitBtn4;  // 编  辑
    QPushButton* TntBitBtn5;  // 取消
    QPushButton* TntBitBtn6;  // 浏览...

public slots:
    // Esc closes the window as the close box does (its rows are written).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Guard(const std::function<void()>& handler);
    void ShowList();     // list mode: the list in front, its buttons shown
    void ShowEditing();  // add or edit mode: the list hidden, store and cancel shown
    // Edit mode (the store replaces the selected row) or add mode; the store
    // button's caption follows.
    void SetEditMode(bool edit);
    void FillList();  // the list's items from the rows
    void SetPickers(DateTime value);
    // Both pickers at the time a new task starts from (the next whole minute).
    void ResetPickers();
    // The "时间" column wide enough for every row's whole time.
    void FitTimeColumn();
    DateTime PickerTime() const;
    void SetKind(int kind);
    void SetMode(int mode);

    // The editing controls' area: under the list and hidden in list mode, so
    // that neither Tab nor assistive tools reach what the list covers.
    QWidget* editArea_ = nullptr;
    TaskEditorPorts ports_;
    TaskEditor editor_;
    bool closed_ = false;
    bool editMode_ = false;  // the store button stores the selected row (else adds a row)
    bool filling_ = false;
    bool programEnding_ = false;
    DateTime resetTime_ = 0;  // what the pickers were last reset to
};

// The "定 时 器" entry: TForm5 shown modally over owner and freed. When the
// program ends while it is open, its rows are written before this returns.
void RunTaskEditor(QWidget* owner, TaskEditorPorts ports);

}  // namespace volten
