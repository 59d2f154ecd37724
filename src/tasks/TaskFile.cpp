/*
 * Reads and writes the task file's sections and turns task times into text. SaveTaskRow writes a
 * row key by key, skipping any key whose stored value already reads back equal. It splits
 * multi-line content into a first-line key plus an escaped, quoted whole, which ReadTaskContent
 * joins again. The scheduler reads a section with ReadSchedulerTask and tests it with IsTaskDue.
 * The list converts a section with TryReadTaskListEntry, which reports the first bad key as text.
 */
#include "tasks/TaskFile.h"

#include <cctype>
#include <cmath>

#include "config/Gbk.h"

namespace volten {

// Indexed by the recurrence code 0..7: once, every X minutes, daily, weekly, workdays, weekend,
// monthly, yearly.
const std::array<const char*, 8> kRecurrenceChoiceTexts{"仅此一次",   "每隔X分钟", "每天一次", "每周一次",
                                                        "周一到周五", "双休日",    "每月一次", "每年一次"};
const std::array<const char*, 7> kWeekdayNames{"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

namespace {

const std::array<const char*, 7> kWeekdayShort{"日", "一", "二", "三", "四", "五", "六"};

// Leading blanks are spaces and tabs; trailing ones also include a carriage return.
std::string TrimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// What the file gives back for a value written as text (blanks trimmed, one
// pair of quotes dropped, GBK round trip, length cap).
std::string AsReadBack(const std::string& text) {
    // Used to compare with what ReadString answers, so an unchanged key is not written again.
    std::string g = TrimBlanks(Utf8ToGbk(text));
    if (g.size() >= 2 && (g.front() == '"' || g.front() == '\'') && g.back() == g.front())
        g = g.substr(1, g.size() - 2);
    return GbkToUtf8(GbkPrefix(g, IniFile::kMaxValueLength));
}

std::string FirstLine(const std::string& text) {
    // With no line break, find answers npos and the whole text is kept.
    return text.substr(0, text.find_first_of("\r\n"));
}

// Compares byte by byte through tolower, so only single-byte letters fold.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string TaskKindShortName(int kind) {
    const TaskKindInfo* info = FindTaskKind(kind);
    return info ? info->shortName : "";
}

std::int64_t MinuteOf(DateTime value) {
    // Whole milliseconds first, as DecodeDateTime counts them; then floor division.
    const std::int64_t ms = std::llround(value * kMsPerDay);
    // Example: 90000 ms gives minute 1. -1 ms gives -((1 + 59999) / 60000) = -1, not the 0 that
    // truncation would give.
    return ms >= 0 ? ms / 60000 : -((-ms + 59999) / 60000);
}

bool IsTaskDue(const TRemindClass& task, DateTime now) {
    const CivilDateTime n = DecodeDateTime(now);
    const CivilDateTime t = DecodeDateTime(task.Time);
    const bool sameTime = n.hour == t.hour && n.minute == t.minute;
    if (!sameTime) return false;
    // DayOfWeek counts 1 for Sunday to 7 for Saturday, as the workday and weekend tests rely on.
    // Tag counts 0 for Sunday, so Tag 3 matches weekday 4. Every-X-minutes falls to the default
    // and is never due here.
    const int weekday = DayOfWeek(now);
    switch (task.Recurrence) {
        case rmOnce:
            return n.year == t.year && n.month == t.month && n.day == t.day;
        case rmDaily:
            return true;
        case rmWeekly:
            return weekday - 1 == task.Tag;
        case rmWorkdays:
            return weekday >= 2 && weekday <= 6;
        case rmWeekend:
            return weekday == 7 || weekday == 1;
        // Only the day is compared, so a day-31 task is never due in a shorter month.
        case rmMonthly:
            return n.day == t.day;
        case rmYearly:
            return n.month == t.month && n.day == t.day;
        default:
            return false;
    }
}

std::string TaskListTimeText(int recurrence, DateTime time, const std::string& tagText, const LocaleConventions& loc) {
    switch (recurrence) {
        case rmOnce:
            return FormatDateTime("yyyy年m月d日 H:nn", time, loc);
        case rmEveryXMinutes:
            return FormatDateTime("yyyy年m月d日H:nn", time, loc) + "后,每" + tagText + "分钟";
        case rmDaily:
            return FormatDateTime("每天H:nn", time, loc);
        case rmWeekly: {
            int day = 0;
            // A tag that does not parse, or lies outside 0..6, leaves the weekday name empty.
            const std::string name = TryParseIniInteger(tagText, day) && day >= 0 && day <= 6 ? kWeekdayNames[day] : "";
            return "每周" + name + FormatDateTime("H:nn", time, loc);
        }
        case rmWorkdays:
            return FormatDateTime("每周星期一至星期五H:nn", time, loc);
        case rmWeekend:
            return FormatDateTime("每周双休日H:nn", time, loc);
        case rmMonthly:
            return FormatDateTime("每月d日H:nn", time, loc);
        case rmYearly:
            return FormatDateTime("每年m月d日H:nn", time, loc);
        default:
            return "";
    }
}

std::string TaskTimeText(const TRemindClass& task, const LocaleConventions& loc) {
    const std::string head = "任务时间：";
    switch (task.Recurrence) {
        case rmOnce:
            return head + FormatDateTime("yyyy年m月d日 H:nn", task.Time, loc);
        case rmEveryXMinutes:
            return head + FormatDateTime("yyyy年m月d日H:nn后,每隔", task.Time, loc) + std::to_string(task.Tag) + "分钟";
        case rmDaily:
            return head + "每天" + FormatDateTime("H时nn分", task.Time, loc);
        case rmWeekly: {
            const std::string day = task.Tag >= 0 && task.Tag <= 6 ? kWeekdayShort[task.Tag] : "";
            return head + "每周星期" + day + FormatDateTime(" H时nn分", task.Time, loc);
        }
        case rmWorkdays:
            return head + "每周星期一至星期五" + FormatDateTime(" H时nn分", task.Time, loc);
        case rmWeekend:
            return head + "每周双休日" + FormatDateTime(" H时nn分", task.Time, loc);
        case rmMonthly:
            return head + "每月" + FormatDateTime("dd日 H时nn分", task.Time, loc);
        case rmYearly:
            return head + "每年" + FormatDateTime("m月dd日 H时nn分", task.Time, loc);
        default:
            return head;
    }
}

// Backslashes are doubled first, so an escaped line break can never be confused with a literal
// backslash followed by n or r.
std::string EscapeLines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UnescapeLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the end is kept as is. After any other backslash, n and r become
        // line breaks, and any other character, a backslash included, stands for itself, undoing
        // EscapeLines.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 'r')
            out += '\r';
        else
            out += next;
    }
    return out;
}

namespace {

// Writes a key unless the file already gives back value for it (every write
// replaces the whole file).
void WriteChanged(IniFile& file, const std::string& section, const char* key, const std::string& value) {
    // A line break never comes out of the file, so it marks the key as missing.
    if (file.ReadString(section, key, "\n") == AsReadBack(value)) return;
    file.WriteString(section, key, value);
}

}  // namespace

void SaveTaskRow(IniFile& file, const std::string& section, const TaskRow& row) {
    WriteChanged(file, section, kKeyEnabled, row.enabled ? "1" : "0");
    WriteChanged(file, section, kKeyMode, row.mode);
    WriteChanged(file, section, kKeyType, row.type);
    WriteChanged(file, section, kKeyTime, row.time);
    // The content key gets only the first line. A multi-line text also goes whole, escaped, into
    // the lines key, which ReadTaskContent prefers.
    const bool multiLine = row.content.find_first_of("\r\n") != std::string::npos;
    WriteChanged(file, section, kKeyContent, FirstLine(row.content));
    if (multiLine) {
        // Quoted so that blanks at either end survive the reader's trimming.
        std::string quoted(1, '"');
        quoted += EscapeLines(row.content);
        quoted += '"';
        WriteChanged(file, section, kKeyContentLines, quoted);
    } else if (file.ValueExists(section, kKeyContentLines)) {
        file.DeleteKey(section, kKeyContentLines);
    }
    // Only the every-X-minutes and weekly types write a tag; for the others any existing Tag key
    // stays as it is.
    if (row.type == "1" || row.type == "3") WriteChanged(file, section, kKeyTag, row.tag);
}

std::string ReadTaskContent(const IniFile& file, const std::string& section) {
    const std::string content = file.ReadString(section, kKeyContent, "");
    // A line break never comes out of the file, so it marks the key as missing.
    const std::string escaped = file.ReadString(section, kKeyContentLines, "\n");
    // With no lines key, the single-line content key is the whole text.
    if (escaped == "\n") return content;
    const std::string whole = UnescapeLines(escaped);
    // Another writer may have replaced "content" since; then it wins.
    return AsReadBack(FirstLine(whole)) == content ? whole : content;
}

SchedulerTask ReadSchedulerTask(const IniFile& file, const std::string& section, DateTime now) {
    SchedulerTask t;
    // A missing Enabled key means disabled here, unlike in the list, where it means checked. A
    // disabled task returns with every other field at its default.
    t.enabled = file.ReadBool(section, kKeyEnabled, false);
    if (!t.enabled) return t;
    t.type = file.ReadInteger(section, kKeyType, 0);
    // A missing or unreadable time falls back to midnight of the current day.
    t.time = file.ReadDateTime(section, kKeyTime, std::floor(now));
    t.content = ReadTaskContent(file, section);
    t.tag = file.ReadInteger(section, kKeyTag, 0);
    t.mode = file.ReadInteger(section, kKeyMode, 0);
    return t;
}

TaskListEntry ReadTaskListEntry(const IniFile& file, const std::string& section, DateTime now) {
    TaskListEntry e;
    std::string error;
    if (!TryReadTaskListEntry(file, section, now, e, error)) throw TaskConversionError(error);
    return e;
}

bool TryReadTaskListEntry(const IniFile& file, const std::string& section, DateTime now, TaskListEntry& e,
                          std::string& error) {
    e.enabled = file.ReadBool(section, kKeyEnabled, true);
    e.modeText = file.ReadString(section, kKeyMode, "");
    e.typeText = file.ReadString(section, kKeyType, "");
    if (!TryParseIniInteger(e.modeText, e.mode)) {
        error = "'" + e.modeText + "' is not a valid integer value";
        return false;
    }
    if (!TryParseIniInteger(e.typeText, e.type)) {
        error = "'" + e.typeText + "' is not a valid integer value";
        return false;
    }
    if (e.type < 0 || e.type > 7) {
        error = "List index out of bounds (" + e.typeText + ")";
        return false;
    }
    e.timeText = file.ReadString(section, "Time", "");
    e.content = ReadTaskContent(file, section);
    const DateTime time = file.ReadDateTime(section, "Time", now);
    std::string tagText;
    // A missing tag shows as 30 minutes or as weekday 1 in the list text. The kept tag text is
    // read separately with its own default.
    if (e.type == rmEveryXMinutes) tagText = file.ReadString(section, kKeyTag, "30");
    if (e.type == rmWeekly) tagText = std::to_string(file.ReadInteger(section, kKeyTag, 1));
    e.listTimeText = TaskListTimeText(e.type, time, tagText, file.Locale());
    e.tag = e.type == rmEveryXMinutes || e.type == rmWeekly ? file.ReadString(section, kKeyTag, "1") : "0";
    return true;
}

std::string NewTaskSectionName(DateTime now, const LocaleConventions& loc, const std::vector<std::string>& taken) {
    const std::string base = DateTimeToStr(now, loc);
    auto isTaken = [&](const std::string& name) {
        for (const auto& t : taken)
            if (EqualNoCase(t, name)) return true;
        return false;
    };
    std::string name = base;
    // Names compare case-insensitively. Example: if the base name and "base (2)" are taken, the
    // loop answers "base (3)".
    for (int n = 2; isTaken(name); ++n) name = base + " (" + std::to_string(n) + ")";
    return name;
}

}  // namespace volten
