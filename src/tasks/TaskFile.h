#pragma once
// Scheduled tasks: the task file Task.dat (one INI section per task, named by
// the moment the task was created, in creation order), the task record the
// scheduler holds, the due test of the eight recurrence modes and the texts
// that describe a task's time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/Locale.h"
#include "core/DateTime.h"
#include "hardware/ShutdownModes.h"

namespace volten {

// Task kinds (key "mode").
enum TaskKind : std::uint8_t {
    tkShowText = 0,
    tkOpenFile = 1,
    tkStandby = 2,
    tkHibernate = 3,
    tkSafeShutdown = 4,
    tkForcedShutdown = 5,
};

// Recurrence modes (key "type").
enum RecurrenceMode : std::uint8_t {
    rmOnce = 0,
    rmEveryXMinutes = 1,
    rmDaily = 2,
    rmWeekly = 3,
    rmWorkdays = 4,
    rmWeekend = 5,
    rmMonthly = 6,
    rmYearly = 7,
};

// Key names, written exactly so; read without regard to case.
inline constexpr const char* kKeyEnabled = "Enabled";
inline constexpr const char* kKeyMode = "mode";
inline constexpr const char* kKeyType = "type";
inline constexpr const char* kKeyTime = "time";
inline constexpr const char* kKeyContent = "content";
inline constexpr const char* kKeyTag = "Tag";
// The whole text of a reminder that has line breaks, escaped onto one line
// ("content" keeps its first line for readers that know only that key).
inline constexpr const char* kKeyContentLines = "ContentLines";

// What the countdown of a task that opens a file answers when it runs out
// (the power-action tasks answer their PowerActionCode).
inline constexpr int kOpenFileAction = 7;

struct TaskKindInfo {
    const char* choiceText;     // the editor's choice
    const char* shortName;      // the editor's "类型" column
    int countdownAction;        // what the countdown answers when it runs out; 0: no countdown
    const char* countdownText;  // the countdown's panel text; the file's name follows for tkOpenFile
};

// Indexed by TaskKind; the power-action kinds take their action and text from
// the shutdown mode they perform.
inline constexpr std::array<TaskKindInfo, 6> kTaskKinds{{
    {"显示文字提醒信息", "显示文字", 0, ""},
    {"打开程序或文件", "打开程序", kOpenFileAction, "打开文件：  "},
    {"计算机进入待机状态", "待机状态", kShutdownModes[0].powerAction, kShutdownModes[0].countdownText},
    {"计算机进入休眠状态", "休眠状态", kShutdownModes[1].powerAction, kShutdownModes[1].countdownText},
    {"安全关闭计算机", "安全关机", kShutdownModes[2].powerAction, kShutdownModes[2].countdownText},
    {"强制关闭计算机", "强制关机", kShutdownModes[3].powerAction, kShutdownModes[3].countdownText},
}};

// The kind's row; null for a code outside 0 ... 5.
inline const TaskKindInfo* FindTaskKind(int kind) {
    return kind >= 0 && kind < static_cast<int>(kTaskKinds.size()) ? &kTaskKinds[kind] : nullptr;
}

// Editor texts per recurrence mode.
extern const std::array<const char*, 8> kRecurrenceChoiceTexts;  // "仅此一次" ...
extern const std::array<const char*, 7> kWeekdayNames;           // "星期日" ... "星期六"

// Kind code to its short name (the editor's "类型" column); empty when unknown.
std::string TaskKindShortName(int kind);

// One armed task, as the scheduler holds it.
class TRemindClass {
public:
    std::uint8_t Kind = 0;
    std::uint8_t Recurrence = 0;
    DateTime Time = 0;
    std::string Content;
    std::int32_t Tag = 0;
};

// Minutes since 1899-12-30 of a moment (the minute it falls in).
std::int64_t MinuteOf(DateTime value);

// Whether a task of modes 0 and 2 ... 7 is due at now: the current minute
// matches the task's fields for its mode (weekday 1 = Sunday ... 7 = Saturday,
// weekly Tag = weekday - 1). Every-X-minutes tasks (mode 1) follow the
// scheduler's two-phase rule and are never due here; unknown modes neither.
bool IsTaskDue(const TRemindClass& task, DateTime now);

// The editor's "时间" column. tagText: for mode 1 the interval text as stored,
// for mode 3 the weekday index 0 ... 6 as text.
std::string TaskListTimeText(int recurrence, DateTime time, const std::string& tagText, const LocaleConventions& loc);
// The heading shown when a task fires ("任务时间：...").
std::string TaskTimeText(const TRemindClass& task, const LocaleConventions& loc);

// A task section as the editor writes it: raw texts of its cells.
struct TaskRow {
    bool enabled = true;
    std::string mode = "0";
    std::string type = "0";
    std::string time;
    std::string content;
    std::string tag = "0";  // written only when type is "1" or "3"
};

// Writes the keys of one task section (never removes "Tag"). A content with
// line breaks keeps its first line under "content" and its whole text under
// "ContentLines"; a content without them drops "ContentLines". A key that
// already reads back as its new value is left as it is, so a row that did not
// change costs no write (each write replaces the whole file); a snapshot of
// the file answers those reads without reading the file each time.
void SaveTaskRow(IniFile& file, const std::string& section, const TaskRow& row);

// The reminder or path of a section: the whole text stored with line breaks
// when "ContentLines" belongs to the current "content", else "content" as is.
std::string ReadTaskContent(const IniFile& file, const std::string& section);

// One section read with the scheduler's defaults: Enabled false, mode and type
// 0, time today at 00:00, content empty, Tag 0.
struct SchedulerTask {
    bool enabled = false;
    int mode = 0;
    int type = 0;
    DateTime time = 0;
    std::string content;
    int tag = 0;
};
SchedulerTask ReadSchedulerTask(const IniFile& file, const std::string& section, DateTime now);

// One section read with the editor's defaults.
struct TaskListEntry {
    bool enabled = true;                       // default true
    int mode = 0;                              // must be a whole number 0 ... 5
    int type = 0;                              // must be a whole number 0 ... 7
    std::string modeText, typeText, timeText;  // raw texts, kept for writing back
    std::string content;
    std::string listTimeText;  // the "时间" column
    std::string tag;           // the kept Tag: as stored (default "1") for modes 1 and 3, else "0"
};
// Throws TaskConversionError when mode or type is not a whole number in range.
TaskListEntry ReadTaskListEntry(const IniFile& file, const std::string& section, DateTime now);
// The same without throwing (a long list of damaged sections costs no unwinding):
// false, with the conversion error's text, where ReadTaskListEntry throws.
bool TryReadTaskListEntry(const IniFile& file, const std::string& section, DateTime now, TaskListEntry& entry,
                          std::string& error);

class TaskConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The section name of a task created at now: its date-time text, made unique
// against the names already taken (compared without case) by a " (2)", " (3)"
// ... suffix, so two tasks created in the same second keep separate sections.
std::string NewTaskSectionName(DateTime now, const LocaleConventions& loc, const std::vector<std::string>& taken);

// The one-line form of a text with line breaks and back ("\n", "\r", "\\").
std::string EscapeLines(const std::string& text);
std::string UnescapeLines(const std::string& text);

}  // namespace volten
