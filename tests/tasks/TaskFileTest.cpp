/*
 * Tests the task-file layer. IsTaskDue decides, for each recurrence, whether a task falls in a
 * given minute. TaskListTimeText and TaskTimeText render a task's schedule for the list and for
 * the reminder heading. SaveTaskRow writes a row that both ReadSchedulerTask and ReadTaskListEntry
 * read back. The two readers differ: the scheduler reader turns values into numbers with defaults,
 * while the editor reader keeps the stored texts and throws TaskConversionError where it needs a
 * number it cannot get. Fixture tests share one IniFile on a temporary Task.dat, and some
 * overwrite the raw bytes to model files from other writers.
 */
#include <gtest/gtest.h>

#include "config/Gbk.h"
#include "support/Dates.h"
#include "support/TempDir.h"
#include "tasks/TaskFile.h"

namespace volten {
namespace {

using test::At;

// Builds a task with only the fields IsTaskDue and TaskTimeText read. Kind and Recurrence are cast
// to one byte, so a value above 255 keeps only its low byte.
TRemindClass Task(int recurrence, DateTime time, int tag = 0, int kind = tkShowText) {
    TRemindClass t;
    t.Kind = static_cast<std::uint8_t>(kind);
    t.Recurrence = static_cast<std::uint8_t>(recurrence);
    t.Time = time;
    t.Tag = tag;
    return t;
}

// 2026-12-11 is a Friday, 12 a Saturday, 13 a Sunday, 14 a Monday.
struct DueCase {
    const char* what;
    TRemindClass task;
    DateTime now;
    // Expected result of IsTaskDue for task at now.
    bool due;
};

// Each case pins one rule. Once-tasks match year, month, day, hour and minute but ignore seconds,
// and daily tasks match hour and minute. Weekly tasks match the weekday index in Tag, with Sunday
// as 0. Monthly and yearly tasks never shift a missing day to a neighbour, so day 31 is skipped in
// April and 29 February waits for a leap year. Every-X and recurrence 8 are never due here.
TEST(TaskDue, ModesAcrossDates) {
    // Shared 9:05:00 task time for cases where the seconds do not matter.
    const DateTime t905 = At(2008, 10, 7, 9, 5);
    const DueCase cases[] = {
        {"once, same minute before the exact second", Task(rmOnce, At(2008, 10, 7, 9, 5, 40)), At(2008, 10, 7, 9, 5, 0),
         true},
        {"once, same minute after it", Task(rmOnce, At(2008, 10, 7, 9, 5, 40)), At(2008, 10, 7, 9, 5, 59), true},
        {"once, next minute", Task(rmOnce, t905), At(2008, 10, 7, 9, 6), false},
        {"once, other day", Task(rmOnce, t905), At(2008, 10, 8, 9, 5), false},
        {"once, other year", Task(rmOnce, t905), At(2009, 10, 7, 9, 5), false},
        {"every X is never due by the minute test", Task(rmEveryXMinutes, t905, 30), At(2008, 10, 7, 9, 5), false},
        {"daily, any date", Task(rmDaily, t905), At(2026, 12, 12, 9, 5, 30), true},
        {"daily, other minute", Task(rmDaily, t905), At(2026, 12, 12, 9, 4, 59), false},
        {"daily, other hour", Task(rmDaily, t905), At(2026, 12, 12, 10, 5), false},
        {"weekly Tag 0 on Sunday", Task(rmWeekly, t905, 0), At(2026, 12, 13, 9, 5), true},
        {"weekly Tag 0 on Monday", Task(rmWeekly, t905, 0), At(2026, 12, 14, 9, 5), false},
        {"weekly Tag 0 on Saturday", Task(rmWeekly, t905, 0), At(2026, 12, 12, 9, 5), false},
        {"weekly Tag 6 on Saturday", Task(rmWeekly, t905, 6), At(2026, 12, 12, 9, 5), true},
        {"workdays on Monday", Task(rmWorkdays, t905), At(2026, 12, 14, 9, 5), true},
        {"workdays on Friday", Task(rmWorkdays, t905), At(2026, 12, 11, 9, 5), true},
        {"workdays on Saturday", Task(rmWorkdays, t905), At(2026, 12, 12, 9, 5), false},
        {"workdays on Sunday", Task(rmWorkdays, t905), At(2026, 12, 13, 9, 5), false},
        {"weekend on Saturday", Task(rmWeekend, t905), At(2026, 12, 12, 9, 5), true},
        {"weekend on Sunday", Task(rmWeekend, t905), At(2026, 12, 13, 9, 5), true},
        {"weekend on Friday", Task(rmWeekend, t905), At(2026, 12, 11, 9, 5), false},
        {"weekend on Monday", Task(rmWeekend, t905), At(2026, 12, 14, 9, 5), false},
        {"monthly, same day", Task(rmMonthly, t905), At(2009, 2, 7, 9, 5), true},
        {"monthly, other day", Task(rmMonthly, t905), At(2009, 2, 8, 9, 5), false},
        {"monthly day 31 in March", Task(rmMonthly, At(2008, 1, 31, 9, 5)), At(2009, 3, 31, 9, 5), true},
        {"monthly day 31 not shifted to 30 April", Task(rmMonthly, At(2008, 1, 31, 9, 5)), At(2009, 4, 30, 9, 5),
         false},
        {"monthly day 31 not shifted to 1 May", Task(rmMonthly, At(2008, 1, 31, 9, 5)), At(2009, 5, 1, 9, 5), false},
        {"yearly, same day", Task(rmYearly, t905), At(2030, 10, 7, 9, 5), true},
        {"yearly, other month", Task(rmYearly, t905), At(2030, 11, 7, 9, 5), false},
        {"yearly 29 Feb in 2009 (28th)", Task(rmYearly, At(2008, 2, 29, 9, 5)), At(2009, 2, 28, 9, 5), false},
        {"yearly 29 Feb in 2009 (1 March)", Task(rmYearly, At(2008, 2, 29, 9, 5)), At(2009, 3, 1, 9, 5), false},
        {"yearly 29 Feb in 2012", Task(rmYearly, At(2008, 2, 29, 9, 5)), At(2012, 2, 29, 9, 5), true},
        {"unknown recurrence", Task(8, t905), At(2008, 10, 7, 9, 5), false},
    };
    // The label is streamed so a failing expectation names its case.
    for (const auto& c : cases) EXPECT_EQ(IsTaskDue(c.task, c.now), c.due) << c.what;
}

// Modes 0 to 7 go once, every X, daily, weekly, workdays, weekend, monthly, yearly. The list text
// drops the seconds (9:05:40 shows as 9:05). The reminder heading pads day and minute to two
// digits for monthly and yearly but leaves the hour unpadded.
TEST(TaskTexts, ListAndTaskTimeTextsForAllModes) {
    const LocaleConventions loc = LocaleConventions::ZhCn();
    const DateTime t = At(2008, 10, 7, 9, 5, 40);
    struct Case {
        int mode;
        // tagText reaches the list text as stored, while tag reaches TaskTimeText as a number. The
        // two weekly rows show that Tag 3 and Tag 0 pick different weekday names.
        std::string tagText;
        int tag;
        const char* list;
        const char* taskTime;
    } cases[] = {
        {0, "", 0, "2008年10月7日 9:05", "任务时间：2008年10月7日 9:05"},
        {1, "30", 30, "2008年10月7日9:05后,每30分钟", "任务时间：2008年10月7日9:05后,每隔30分钟"},
        {2, "", 0, "每天9:05", "任务时间：每天9时05分"},
        {3, "3", 3, "每周星期三9:05", "任务时间：每周星期三 9时05分"},
        {3, "0", 0, "每周星期日9:05", "任务时间：每周星期日 9时05分"},
        {4, "", 0, "每周星期一至星期五9:05", "任务时间：每周星期一至星期五 9时05分"},
        {5, "", 0, "每周双休日9:05", "任务时间：每周双休日 9时05分"},
        {6, "", 0, "每月7日9:05", "任务时间：每月07日 9时05分"},
        {7, "", 0, "每年10月7日9:05", "任务时间：每年10月07日 9时05分"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TaskListTimeText(c.mode, t, c.tagText, loc), c.list) << c.mode;
        EXPECT_EQ(TaskTimeText(Task(c.mode, t, c.tag), loc), c.taskTime) << c.mode;
    }
    // The interval text is shown as stored, even when it is no number.
    EXPECT_EQ(TaskListTimeText(1, t, "abc", loc), "2008年10月7日9:05后,每abc分钟");
    // Two-digit hours and minutes past the hour, and the locale's time separator.
    LocaleConventions dots = loc;
    dots.timeSeparator = '.';
    EXPECT_EQ(TaskListTimeText(2, At(2008, 1, 1, 23, 59), "", dots), "每天23.59");
    // Midnight shows hour 0 unpadded but minutes as 00, and day 25 needs no padding.
    EXPECT_EQ(TaskTimeText(Task(6, At(2008, 1, 25, 0, 0)), loc), "任务时间：每月25日 0时00分");
}

// Members initialise in declaration order: path uses dir and file uses path, so reordering them
// would read an unset path.
class TaskFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.File("Task.dat");
    IniFile file{path};
    LocaleConventions loc = LocaleConventions::ZhCn();
    // Fixed clock handed to the readers. A missing time is read as this date at 00:00.
    DateTime now = At(2026, 12, 12, 21, 30, 15);
};

// Writes types 0 to 7 with two kinds each, 16 rows, and checks the numeric scheduler reader and
// the textual editor reader against what was saved. Odd kinds are saved disabled, so for them the
// scheduler side compares only enabled.
TEST_F(TaskFileTest, EveryModeRoundTripsThroughWriterAndBothReaders) {
    const DateTime t = At(2008, 10, 7, 9, 5, 40);
    for (int type = 0; type <= 7; ++type) {
        // The two kinds are three apart and so differ in parity, giving every type one enabled and
        // one disabled row.
        for (int kind : {type % 6, (type + 3) % 6}) {
            // Section name s<type><kind>. For example, type 7 with kind (7+3)%6 = 4 gives s74, the
            // last one.
            const std::string section = "s" + std::to_string(type) + std::to_string(kind);
            TaskRow row;
            row.enabled = (kind % 2) == 0;
            row.mode = std::to_string(kind);
            row.type = std::to_string(type);
            row.time = DateTimeToStr(t, loc);
            row.content = kind == tkOpenFile ? "/home/u/文档/报告.txt" : kTaskKinds[kind].choiceText;
            // Only every-X (type 1) and weekly (type 3) carry a real Tag; every other type saves
            // 0.
            row.tag = type == 1 ? "45" : type == 3 ? "4" : "0";
            SaveTaskRow(file, section, row);

            const SchedulerTask s = ReadSchedulerTask(file, section, now);
            EXPECT_EQ(s.enabled, row.enabled) << section;
            if (s.enabled) {
                EXPECT_EQ(s.mode, kind);
                EXPECT_EQ(s.type, type);
                // The time round-trips through DateTimeToStr with its 40 seconds intact.
                EXPECT_DOUBLE_EQ(s.time, t);
                EXPECT_EQ(s.content, row.content);
                EXPECT_EQ(s.tag, type == 1 ? 45 : type == 3 ? 4 : 0) << section;
            }
            const TaskListEntry e = ReadTaskListEntry(file, section, now);
            EXPECT_EQ(e.enabled, row.enabled);
            EXPECT_EQ(e.modeText, row.mode);
            EXPECT_EQ(e.typeText, row.type);
            EXPECT_EQ(e.timeText, row.time);
            EXPECT_EQ(e.content, row.content);
            EXPECT_EQ(e.tag, row.tag) << section;
            // The editor reader builds its list text from the same inputs, so it must match
            // TaskListTimeText.
            EXPECT_EQ(e.listTimeText, TaskListTimeText(type, t, row.tag, loc));
        }
    }
    // Sections in creation order, keys with their exact names, Tag only for modes 1 and 3.
    const auto sections = file.ReadSections();
    // 8 types times 2 kinds. ReadSections keeps creation order, so s00 comes first and s74 last.
    ASSERT_EQ(sections.size(), 16u);
    EXPECT_EQ(sections.front(), "s00");
    EXPECT_EQ(sections.back(), "s74");
    EXPECT_EQ(file.ReadSection("s11"), (std::vector<std::string>{"Enabled", "mode", "type", "time", "content", "Tag"}));
    EXPECT_EQ(file.ReadSection("s22"), (std::vector<std::string>{"Enabled", "mode", "type", "time", "content"}));
}

// Hand-written CRLF file. Key lookup ignores case (MODE, Type, TAG). A missing or non-numeric
// Enabled reads differently in the two readers, and missing mode and type are defaulted only by
// the scheduler reader.
TEST_F(TaskFileTest, ReadersDefaultsAndKeyCase) {
    test::WriteFile(path,
                    "[a]\r\nEnabled=1\r\nMODE=2\r\nType=3\r\nTime=2008-10-7 9:05:00\r\nContent=x\r\nTAG=5\r\n"
                    "[no enabled]\r\nmode=0\r\ntype=2\r\ntime=2008-10-7 9:05:00\r\n"
                    "[bad]\r\nEnabled=yes\r\nmode=0\r\ntype=1\r\ntime=garbage\r\nTag=abc\r\n"
                    "[empty]\r\nEnabled=1\r\n");
    const SchedulerTask a = ReadSchedulerTask(file, "a", now);
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.mode, 2);
    EXPECT_EQ(a.type, 3);
    EXPECT_DOUBLE_EQ(a.time, At(2008, 10, 7, 9, 5));
    EXPECT_EQ(a.content, "x");
    EXPECT_EQ(a.tag, 5);
    const TaskListEntry ae = ReadTaskListEntry(file, "a", now);
    // Type 3 with Tag 5 names weekday index 5, a Friday by the Sunday-is-0 rule.
    EXPECT_EQ(ae.listTimeText, "每周星期五9:05");

    // No Enabled: listed checked by the editor, not armed by the scheduler.
    EXPECT_FALSE(ReadSchedulerTask(file, "no enabled", now).enabled);
    EXPECT_TRUE(ReadTaskListEntry(file, "no enabled", now).enabled);

    // Enabled that is no number reads false for the scheduler, true for the editor.
    EXPECT_FALSE(ReadSchedulerTask(file, "bad", now).enabled);
    const TaskListEntry bad = ReadTaskListEntry(file, "bad", now);
    EXPECT_TRUE(bad.enabled);
    EXPECT_EQ(bad.timeText, "garbage");
    EXPECT_EQ(bad.tag, "abc");
    // An unreadable time makes the list text use now instead, and the non-numeric Tag is shown as
    // stored.
    EXPECT_EQ(bad.listTimeText, TaskListTimeText(1, now, "abc", loc));

    const SchedulerTask e = ReadSchedulerTask(file, "empty", now);
    EXPECT_TRUE(e.enabled);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.type, 0);
    // The missing time becomes the date of now at 00:00.
    EXPECT_DOUBLE_EQ(e.time, At(2026, 12, 12));
    EXPECT_EQ(e.content, "");
    EXPECT_EQ(e.tag, 0);
    // The editor has no default for mode and type.
    EXPECT_THROW(ReadTaskListEntry(file, "empty", now), TaskConversionError);

    // Editor defaults of Tag for the list text.
    test::WriteFile(path,
                    "[m1]\r\nmode=0\r\ntype=1\r\ntime=2008-10-7 9:05:00\r\n"
                    "[m3]\r\nmode=0\r\ntype=3\r\ntime=2008-10-7 9:05:00\r\n"
                    "[t9]\r\nmode=0\r\ntype=9\r\n");
    EXPECT_EQ(ReadTaskListEntry(file, "m1", now).listTimeText, "2008年10月7日9:05后,每30分钟");
    EXPECT_EQ(ReadTaskListEntry(file, "m1", now).tag, "1");
    // A weekly row without Tag lists weekday index 1.
    EXPECT_EQ(ReadTaskListEntry(file, "m3", now).listTimeText, "每周星期一9:05");
    // A row with type 9 and no time also throws TaskConversionError.
    EXPECT_THROW(ReadTaskListEntry(file, "t9", now), TaskConversionError);
}

// Saving a daily row over an every-X row leaves the stored Tag=30 key in place. Even so, the
// editor reader reports tag 0 and builds the daily list text without the leftover.
TEST_F(TaskFileTest, TagStaysAfterAModeChange) {
    // TaskRow fields in order: enabled, mode (the kind), type (the recurrence), time, content,
    // tag.
    TaskRow row{true, "0", "1", "2008-10-7 9:05:00", "hi", "30"};
    SaveTaskRow(file, "t", row);
    row.type = "2";
    row.tag = "0";
    SaveTaskRow(file, "t", row);
    EXPECT_EQ(file.ReadString("t", "Tag", "-"), "30");
    EXPECT_EQ(ReadTaskListEntry(file, "t", now).tag, "0");
    EXPECT_EQ(ReadTaskListEntry(file, "t", now).listTimeText, "每天9:05");
}

// content is stored as GBK bytes, so the file must not contain the text's UTF-8 bytes, and reading
// converts it back to UTF-8.
TEST_F(TaskFileTest, ContentIsGbkOnDisk) {
    SaveTaskRow(file, "t", TaskRow{true, "0", "0", "2008-10-7 9:05:00", "该休息了，喝杯茶", "0"});
    const std::string bytes = test::ReadFile(path);
    EXPECT_NE(bytes.find("content=" + Utf8ToGbk("该休息了，喝杯茶") + "\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("该休息了"), std::string::npos);  // no UTF-8 on disk
    EXPECT_EQ(ReadSchedulerTask(file, "t", now).content, "该休息了，喝杯茶");
}

// A multi-line text is saved whole under kKeyContentLines, while content keeps only its first line
// with the surrounding blanks gone. Both readers return the whole text.
TEST_F(TaskFileTest, LineBreaksSurviveAndOldFilesReadAsBefore) {
    const struct {
        std::string text, firstLine;
    } cases[] = {
        {"第一行\n第二行", "第一行"}, {"  indented\r\n\"quoted\" and C:\\path\\n\n", "indented"}, {"a\n\nb\n", "a"}};
    for (const auto& c : cases) {
        SaveTaskRow(file, "new", TaskRow{true, "0", "0", "2008-10-7 9:05:00", c.text, "0"});
        EXPECT_EQ(ReadSchedulerTask(file, "new", now).content, c.text);
        EXPECT_EQ(ReadTaskListEntry(file, "new", now).content, c.text);
        // Readers that know only "content" still see the first line.
        EXPECT_EQ(file.ReadString("new", "content", "-"), c.firstLine);
    }
    // Back to one line: the whole-text key goes.
    SaveTaskRow(file, "new", TaskRow{true, "0", "0", "2008-10-7 9:05:00", "one line", "0"});
    EXPECT_FALSE(file.ValueExists("new", kKeyContentLines));
    EXPECT_EQ(ReadSchedulerTask(file, "new", now).content, "one line");

    // Files written before: texts with backslashes and the raw several-line
    // form read exactly as they always did.
    test::WriteFile(path,
                    "[old]\r\nEnabled=1\r\ncontent=C:\\new\\n.txt\r\n"
                    "[raw]\r\nEnabled=1\r\ncontent=line one\r\nline two\r\n");
    // A backslash followed by n in an old single-line value stays two characters, not a newline.
    EXPECT_EQ(ReadSchedulerTask(file, "old", now).content, "C:\\new\\n.txt");
    // The line without '=' after content is not taken into the text.
    EXPECT_EQ(ReadSchedulerTask(file, "raw", now).content, "line one");

    // A writer that knows only "content" replaced it later: its text wins.
    SaveTaskRow(file, "mixed", TaskRow{true, "0", "0", "2008-10-7 9:05:00", "old first\nold second", "0"});
    // This leaves the two-line text under the extra key, yet the reader below returns the new
    // content.
    file.WriteString("mixed", "content", "edited elsewhere");
    EXPECT_EQ(ReadSchedulerTask(file, "mixed", now).content, "edited elsewhere");
}

// NewTaskSectionName formats the time and appends (2), (3), and so on while the name is already
// taken. A different second needs no suffix.
TEST(TaskSectionName, TasksOfOneSecondGetDistinctNames) {
    const LocaleConventions loc = LocaleConventions::ZhCn();
    const DateTime t = At(2026, 12, 12, 21, 30, 15);
    std::vector<std::string> taken;
    for (int i = 0; i < 3; ++i) taken.push_back(NewTaskSectionName(t, loc, taken));
    EXPECT_EQ(taken,
              (std::vector<std::string>{"2026-12-12 21:30:15", "2026-12-12 21:30:15 (2)", "2026-12-12 21:30:15 (3)"}));
    EXPECT_EQ(NewTaskSectionName(At(2026, 12, 12, 21, 30, 16), loc, taken), "2026-12-12 21:30:16");
    // Distinct in the file too, where names compare without case.
    test::TempDir dir;
    IniFile file(dir.File("Task.dat"));
    // The content is the section name, so each section can be told apart on read-back.
    for (const auto& name : taken) SaveTaskRow(file, name, TaskRow{true, "0", "2", "21:30:00", name, "0"});
    // All three suffixed names stay separate sections in the file.
    EXPECT_EQ(file.ReadSections(), taken);
    for (const auto& name : taken) EXPECT_EQ(file.ReadString(name, "content", ""), name);
}

}  // namespace
}  // namespace volten
