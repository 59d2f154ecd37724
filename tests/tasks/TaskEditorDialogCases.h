#pragma once
// What the task list editor shows and stores, whichever toolkit draws it: the
// Qt window's tests and the Win32 dialog's tests run these same cases. The
// clock reads 2026-12-12 9:30:15.
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "support/Dates.h"

namespace volten::test {

inline DateTime TaskEditorNow() {
    return At(2026, 12, 12, 9, 30, 15);
}

// The editing controls by the recurrence mode: the date picker's pattern,
// the interval shown, the date picker and the weekday enabled.
struct ModeControlsCase {
    int mode;
    const char* pattern;
    bool interval, date, weekday;
};
inline constexpr ModeControlsCase kModeControlsCases[] = {
    {0, "yyyy年MM月dd日", false, true, false},
    {1, "yyyy年MM月dd日", true, true, false},
    {2, "yyyy年MM月dd日", false, false, false},
    {3, "yyyy年MM月dd日", false, false, true},
    {4, "yyyy年MM月dd日", false, false, false},
    {5, "yyyy年MM月dd日", false, false, false},
    {6, "dd日", false, true, false},
    {7, "MM月dd日", false, true, false},
};

// Two tasks in the file: a reminder "old" (row 0) and an open-file task (row
// 1). A store with the text or path emptied is refused with its message, in
// add mode (editRow -1, the kind chosen) and in edit mode.
struct EmptyContentCase {
    const char* name;
    int editRow;
    int kind;
    const char* message;
};
inline constexpr EmptyContentCase kEmptyContentCases[] = {
    {"add, text", -1, 0, "请输入需要提醒的文字信息内容。"},
    {"add, path", -1, 1, "请输入需要打开的程序或文件的路径。"},
    {"edit, text", 0, 0, "请输入需要提醒的文字信息内容。"},
    {"edit, path", 1, 1, "请输入需要打开的程序或文件的路径。"},
};

// A task stored with a mode and time: its "时间" cell, and the warning shown
// before it is stored all the same (empty: none). In edit mode the task edited
// is a daily one.
struct StoreWarningCase {
    int mode;
    DateTime time;
    const char* listText;
    std::string warning;
};
inline std::vector<StoreWarningCase> StoreWarningCases() {
    const std::string gone = "”已经过去，这个“仅此一次”的任务不会再执行，请修改任务时间。";
    return {
        {6, At(2026, 12, 31, 6, 0), "每月31日6:00", "您设置的是“每月31日”执行任务，可是有可能部分月份无此日子哦。"},
        {6, At(2026, 12, 29, 6, 0), "每月29日6:00", "您设置的是“每月29日”执行任务，可是有可能部分月份无此日子哦。"},
        {6, At(2026, 12, 28, 6, 0), "每月28日6:00", ""},
        {0, At(2026, 12, 12, 9, 29), "2026年12月12日 9:29", "您设置的任务时间“2026年12月12日 9:29" + gone},
        {0, At(2025, 1, 1, 10, 0), "2025年1月1日 10:00", "您设置的任务时间“2025年1月1日 10:00" + gone},
        {0, At(2026, 12, 12, 9, 30), "2026年12月12日 9:30", ""},  // its minute runs still
        {0, At(2026, 12, 12, 9, 31), "2026年12月12日 9:31", ""},
        {2, At(2026, 12, 12, 9, 29), "每天9:29", ""},
    };
}

}  // namespace volten::test
