#pragma once
// The task list editor's rules, without its window: the rows of the list (one
// per section of Task.dat, in file order), the store of an added or edited
// task, the delete that erases a section at once, and the write of every row
// when the editor closes. The window shows the rows and asks these for every
// change; messages go through Prompts.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "tasks/TaskFile.h"

namespace volten {

// What the task list editor works on: Task.dat, the clock new tasks start
// from, the prompts, the number conventions, and the file chooser.
struct TaskEditorPorts {
    std::string taskFilePath;
    Clock& clock;
    Prompts& prompts;
    LocaleConventions locale = LocaleConventions::ZhCn();
    // TntOpenDialog1: answers the chosen file's full name, or "" when none was
    // chosen; none given: the window's own file dialog.
    std::function<std::string()> chooseFile;
};

// One row of the list: its check box, the four cells shown and the raw texts
// the section is written back from.
struct TaskEditorRow {
    bool checked = true;
    std::string kindText;  // "类型": the kind's short name
    std::string modeText;  // "方式": the recurrence's choice text
    std::string timeText;  // "时间": the time as the list shows it
    std::string content;   // "内容": the reminder text or path, whole
    std::string kindCode;  // the kind as a decimal code (the Mode key)
    std::string modeCode;  // the recurrence as a decimal code (the Type key)
    std::string time;      // the date-time text (the Time key)
    std::string section;   // the section's name
    std::string tag;       // the kept Tag: the interval or the weekday
    // A section whose mode or type does not convert: listed, never edited, and
    // never written (its section stays as it is in the file).
    bool damaged = false;
};

// What the editing controls hold when a task is stored.
struct TaskEditorInput {
    int kind = 0;                 // TntRadioGroup1's index
    int mode = 0;                 // TntComboBox1's index
    DateTime time = 0;            // TntDateTimePicker2
    std::string interval = "30";  // TntEdit2, as typed
    int weekday = 0;              // TntComboBox3's index, 0 = Sunday
    std::string memo;             // TntMemo1
    std::string path;             // TntEdit1
};

// What the editing controls show for a recurrence mode (TntComboBox1Change):
// the interval label and field, the date picker, the weekday choice, and the
// date picker's pattern (yyyy the year, MM the month, dd the day).
struct ModeLayout {
    bool intervalShown;
    bool dateEnabled;
    bool weekdayEnabled;
    const char* datePattern;
};

// What the content area shows for a task kind (TntRadioGroup1Click): the
// area with its caption (else the "(无)" group), the memo, the path panel.
struct KindLayout {
    bool contentShown;
    const char* caption;
    bool memoEnabled;
    bool pathShown;
};

class TaskEditor {
public:
    static constexpr const char* kListCaption = "定时器 - 任务列表";
    static constexpr const char* kAddCaption = "定时器 - 添加任务";
    static constexpr const char* kEditCaption = "定时器 - 编辑任务";
    static constexpr const char* kAddButton = "添加任务";
    static constexpr const char* kSaveButton = "保  存";
    static constexpr const char* kDamagedKind = "(已损坏)";

    // The date picker's pattern until the mode first changes: the time included.
    static constexpr const char* kDatePickerDesignPattern = "yyyy年M月d日 H:mm";
    static ModeLayout LayoutForMode(int mode);
    static KindLayout LayoutForKind(int kind);
    // Whether the pickers, left as they were reset to resetTime, should be
    // reset again when add mode opens: that time has gone by.
    static bool PickersStale(DateTime shown, DateTime resetTime, DateTime now);

    // Where the time of a new task starts: the next whole minute after now,
    // so a one-off task added at once is still ahead when it is stored.
    static DateTime NewTaskTime(DateTime now);

    TaskEditor(std::string taskFilePath, Clock& clock, Prompts& prompts,
               LocaleConventions locale = LocaleConventions::ZhCn());

    // LoadTaskList: the rows of the file's sections, in file order. Damaged
    // sections become damaged rows; the first one's error is shown once.
    void LoadTaskList();
    // SaveTaskList: writes every row (damaged ones excepted) to its section,
    // all in one replace of the file; throws WriteError, the file unchanged.
    void SaveTaskList();
    // DeleteTaskSection: erases the section at once; throws WriteError.
    void DeleteTaskSection(const std::string& section);

    std::vector<TaskEditorRow> rows;
    int selected = -1;  // the selected row, -1 for none

    // The store of TntBitBtn1Click (edit mode takes the selected row). Shows
    // the content message and answers false when the text or path is empty;
    // otherwise fills the row, warns of a monthly day beyond 28 and of a
    // one-off time whose minute has passed (stored all the same, never to run),
    // and answers true.
    enum class Check { Passed, EmptyText, EmptyPath };
    Check Store(const TaskEditorInput& input, bool editMode);

    // What edit mode starts from, read from the selected row. No selection, a
    // damaged row or a cell that does not convert: the message or error is
    // shown and nothing is answered.
    struct EditValues {
        int kind = 0;
        int mode = 0;
        DateTime time = 0;
        std::optional<std::string> interval;  // mode 1
        std::optional<int> weekday;           // mode 3
        std::string memo, path;
    };
    std::optional<EditValues> BeginEdit();

    // TntBitBtn3Click: asks, then erases the selected row's section and removes
    // the row. Answers whether a row went.
    bool DeleteSelected();

    // FormClose as the user closes the window: writes every row. When the file
    // cannot be written, shows the error naming it and asks once whether to
    // close and lose the changes; answers whether the window may close.
    bool CloseByUser();
    // FormClose as the program ends: writes every row and asks nothing.
    void CloseForExit();

    const IniFile& File() const { return file_; }

private:
    TaskEditorRow MakeDamagedRow(const IniFile& read, const std::string& section) const;
    int MessageBox(const std::string& text, const std::string& caption, unsigned style);

    IniFile file_;
    Clock& clock_;
    Prompts& prompts_;
};

}  // namespace volten
