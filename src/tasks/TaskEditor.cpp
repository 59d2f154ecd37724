/*
 * Keeps the task list editor's rows in memory and moves them to and from the task file.
 * LoadTaskList builds one row per section from a single snapshot. Store fills a new row or the
 * selected row from the editing controls, and BeginEdit reads a row back into control values.
 * DeleteSelected erases a section from the file at once, and the close methods write all rows in
 * one batch. The rows and the selected index are shared state: BeginEdit, DeleteSelected and
 * edit-mode Store act on selected, which LoadTaskList and DeleteSelected reset to -1.
 */
#include "tasks/TaskEditor.h"

#include <utility>

namespace volten {

namespace {

std::string DecimalText(int value) {
    return std::to_string(value);
}

}  // namespace

TaskEditor::TaskEditor(std::string taskFilePath, Clock& clock, Prompts& prompts, LocaleConventions locale)
    : file_(std::move(taskFilePath), std::move(locale)), clock_(clock), prompts_(prompts) {}

// Daily, weekly, workday and weekend tasks repeat by time of day, so their date is disabled. The
// pattern shows only the day for monthly tasks, month and day for yearly ones, and the whole date
// otherwise. Example: rmWeekly gives no interval, date disabled, weekday enabled.
ModeLayout TaskEditor::LayoutForMode(int mode) {
    const bool noDate = mode == rmDaily || mode == rmWeekly || mode == rmWorkdays || mode == rmWeekend;
    const char* pattern = mode == rmMonthly ? "dd日" : mode == rmYearly ? "MM月dd日" : "yyyy年MM月dd日";
    return {mode == rmEveryXMinutes, !noDate, mode == rmWeekly, pattern};
}

KindLayout TaskEditor::LayoutForKind(int kind) {
    return {kind == tkShowText || kind == tkOpenFile, kind == tkOpenFile ? "程序文件" : "文字信息", kind == tkShowText,
            kind == tkOpenFile};
}

// Both conditions must hold: the picker still shows exactly its reset time, and that time lies
// before the next whole minute. Example: reset to 10:16, now 10:16:20 gives 10:17, so the pickers
// are stale.
bool TaskEditor::PickersStale(DateTime shown, DateTime resetTime, DateTime now) {
    return shown == resetTime && resetTime < NewTaskTime(now);
}

// Cleared seconds and milliseconds put the result on the minute. Example: now 10:15:30 gives
// 10:16:00, and exactly 10:15:00 also gives 10:16:00.
DateTime TaskEditor::NewTaskTime(DateTime now) {
    CivilDateTime c = DecodeDateTime(static_cast<double>(MinuteOf(now) + 1) * 60000 / kMsPerDay);
    c.second = 0;
    c.millisecond = 0;
    return EncodeDateTime(c);
}

// Every box of the editor passes here, so each is top-most whatever style the caller gives.
int TaskEditor::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    return prompts_.MessageBox(text, caption, style | mb::kTopMost);
}

// Keeps the section's raw texts for display: the Mode key in kindCode, the Type key as both code
// and shown mode, and the Time text in both time cells.
TaskEditorRow TaskEditor::MakeDamagedRow(const IniFile& read, const std::string& section) const {
    TaskEditorRow row;
    row.damaged = true;
    row.checked = read.ReadBool(section, kKeyEnabled, true);
    row.kindText = kDamagedKind;
    row.kindCode = read.ReadString(section, kKeyMode, "");
    row.modeCode = read.ReadString(section, kKeyType, "");
    row.modeText = row.modeCode;
    row.time = read.ReadString(section, "Time", "");
    row.timeText = row.time;
    row.content = ReadTaskContent(read, section);
    row.section = section;
    row.tag = "0";
    return row;
}

void TaskEditor::LoadTaskList() {
    rows.clear();
    selected = -1;
    const IniFile read = file_.Snapshot();
    const DateTime now = clock_.Now();
    const std::vector<std::string> sections = read.ReadSections();
    rows.reserve(sections.size());
    std::string firstError, error;
    for (const std::string& section : sections) {
        TaskListEntry e;
        // A section that fails still gets a row in its file-order place. Only the first failure,
        // prefixed with its section name, is shown, once, after the loop.
        if (!TryReadTaskListEntry(read, section, now, e, error)) {
            if (firstError.empty()) firstError = "[" + section + "]: " + error;
            rows.push_back(MakeDamagedRow(read, section));
            continue;
        }
        TaskEditorRow row;
        row.checked = e.enabled;
        // The Mode key holds the task kind and the Type key the recurrence, so e.type, already
        // checked to lie in 0..7, indexes the recurrence texts.
        row.kindText = TaskKindShortName(e.mode);
        row.modeText = kRecurrenceChoiceTexts[e.type];
        row.timeText = std::move(e.listTimeText);
        row.content = std::move(e.content);
        row.kindCode = std::move(e.modeText);
        row.modeCode = std::move(e.typeText);
        row.time = std::move(e.timeText);
        row.section = section;
        row.tag = std::move(e.tag);
        rows.push_back(std::move(row));
    }
    if (!firstError.empty()) prompts_.ErrorBox(firstError);
}

void TaskEditor::SaveTaskList() {
    // Read once; only the keys that differ from the file change, and all of
    // them reach it in one replace (or none, when it cannot be written).
    IniFile file = file_.Batch();
    for (const TaskEditorRow& row : rows) {
        if (row.damaged) continue;
        TaskRow out;
        out.enabled = row.checked;
        out.mode = row.kindCode;
        out.type = row.modeCode;
        out.time = row.time;
        out.content = row.content;
        out.tag = row.tag;
        SaveTaskRow(file, row.section, out);
    }
    file.Commit();
}

void TaskEditor::DeleteTaskSection(const std::string& section) {
    file_.EraseSection(section);
}

TaskEditor::Check TaskEditor::Store(const TaskEditorInput& in, bool editMode) {
    if (in.kind == tkShowText && in.memo.empty()) {
        MessageBox("请输入需要提醒的文字信息内容。", "添加任务", mb::kIconInformation);
        return Check::EmptyText;
    }
    if (in.kind == tkOpenFile && in.path.empty()) {
        MessageBox("请输入需要打开的程序或文件的路径。", "添加任务", mb::kIconInformation);
        return Check::EmptyPath;
    }
    // Without a valid selection, edit mode adds a new row instead.
    const bool edit = editMode && selected >= 0 && selected < static_cast<int>(rows.size());
    const std::string weekday = DecimalText(in.weekday);
    const std::string tagText = in.mode == rmEveryXMinutes ? in.interval : in.mode == rmWeekly ? weekday : "";
    std::string content = in.kind == tkShowText ? in.memo : in.kind == tkOpenFile ? in.path : "";
    // Kinds past tkOpenFile that FindTaskKind knows put their choice text in the content cell, in
    // place of typed text.
    if (const TaskKindInfo* info = FindTaskKind(in.kind); info && in.kind > tkOpenFile) content = info->choiceText;

    TaskEditorRow added;
    TaskEditorRow& row = edit ? rows[selected] : added;
    row.kindText = TaskKindShortName(in.kind);
    row.modeText = in.mode >= 0 && in.mode < 8 ? kRecurrenceChoiceTexts[in.mode] : "";
    row.timeText = TaskListTimeText(in.mode, in.time, tagText, file_.Locale());
    row.content = content;
    row.kindCode = DecimalText(in.kind);
    row.modeCode = DecimalText(in.mode);
    row.time = DateTimeToStr(in.time, file_.Locale());
    // An edited row keeps its check box and section; its tag changes only for the two modes that
    // use one.
    if (edit) {
        if (in.mode == rmEveryXMinutes) row.tag = in.interval;
        if (in.mode == rmWeekly) row.tag = weekday;
    } else {
        // The name must avoid the file's sections and every row's section, since added rows reach
        // the file only when the list is saved.
        std::vector<std::string> taken = file_.ReadSections();
        for (const auto& r : rows) taken.push_back(r.section);
        row.checked = true;
        row.section = NewTaskSectionName(clock_.Now(), file_.Locale(), taken);
        row.tag = in.mode == rmEveryXMinutes ? in.interval : in.mode == rmWeekly ? weekday : "0";
        rows.push_back(std::move(added));
        selected = static_cast<int>(rows.size()) - 1;
    }
    if (in.mode == rmMonthly) {
        const int day = DecodeDateTime(in.time).day;
        if (day >= 29)
            MessageBox("您设置的是“每月" + DecimalText(day) + "日”执行任务，可是有可能部分月份无此日子哦。", "友情提醒",
                       mb::kIconWarning);
    }
    // The scheduler finishes a one-off task whose minute has gone by without running it.
    if (in.mode == rmOnce && MinuteOf(in.time) < MinuteOf(clock_.Now()))
        MessageBox("您设置的任务时间“" + FormatDateTime("yyyy年m月d日 H:nn", in.time, file_.Locale()) +
                       "”已经过去，这个“仅此一次”的任务不会再执行，请修改任务时间。",
                   "友情提醒", mb::kIconWarning);
    return Check::Passed;
}

std::optional<TaskEditor::EditValues> TaskEditor::BeginEdit() {
    if (selected < 0 || selected >= static_cast<int>(rows.size())) {
        MessageBox("请先选择需要编辑的任务纪录。", "编辑任务", mb::kIconInformation);
        return std::nullopt;
    }
    const TaskEditorRow& row = rows[selected];
    if (row.damaged) {
        MessageBox("这条任务纪录已损坏，不能编辑，只能删除。", "编辑任务", mb::kIconInformation);
        return std::nullopt;
    }
    EditValues v;
    TryParseIniInteger(row.kindCode, v.kind);
    TryParseIniInteger(row.modeCode, v.mode);
    if (v.mode == rmEveryXMinutes) v.interval = row.tag;
    // The weekly tag must parse to a weekday index from 0 to 6; otherwise an error shows and no
    // edit starts.
    if (v.mode == rmWeekly) {
        int day = 0;
        if (!TryParseIniInteger(row.tag, day) || day < 0 || day > 6) {
            prompts_.ErrorBox("'" + row.tag + "' is not a valid weekday");
            return std::nullopt;
        }
        v.weekday = day;
    }
    if (!TryStrToDateTime(row.time, v.time, file_.Locale())) {
        prompts_.ErrorBox("'" + row.time + "' is not a valid date and time");
        return std::nullopt;
    }
    if (v.kind == tkShowText) v.memo = row.content;
    if (v.kind == tkOpenFile) v.path = row.content;
    return v;
}

bool TaskEditor::DeleteSelected() {
    if (selected < 0 || selected >= static_cast<int>(rows.size())) {
        MessageBox("请先选择需要删除的任务纪录。", "删除任务", mb::kIconInformation);
        return false;
    }
    if (MessageBox("您确定要删除选定的定时任务吗？", "删除任务", mb::kYesNo | mb::kIconQuestion) != mb::kIdYes)
        return false;
    // The section leaves the file before the row leaves the list, so a failed write keeps both the
    // row and the selection.
    try {
        DeleteTaskSection(rows[selected].section);
    } catch (const WriteError& e) {
        prompts_.ErrorBox(e.what());
        return false;
    }
    rows.erase(rows.begin() + selected);
    selected = -1;
    return true;
}

// A successful save answers true. After a WriteError, Yes closes the window and drops the unsaved
// rows, while No keeps it open.
bool TaskEditor::CloseByUser() {
    try {
        SaveTaskList();
        return true;
    } catch (const WriteError& e) {
        return MessageBox(std::string(e.what()) + "\n\n任务列表没有保存。是否放弃这些更改并关闭窗口？\n" +
                              "选择“否”继续编辑。",
                          "定时器", mb::kYesNo | mb::kIconWarning) == mb::kIdYes;
    }
}

void TaskEditor::CloseForExit() {
    try {
        SaveTaskList();
    } catch (const WriteError&) {
        // The program is ending: there is nobody left to ask.
    }
}

}  // namespace volten
