// The task file over any Task.dat: every section reads for the editor and for
// the scheduler, and four days of the scheduler's virtual time (across a leap
// day, a month's end and a weekend) show each reminder once in every minute its
// task is due and in no other (tasks that repeat every X minutes aside).
#include <cmath>
#include <map>
#include <utility>

#include "FuzzFile.h"
#include "config/IniFile.h"
#include "core/VirtualTime.h"
#include "hardware/Platform.h"
#include "tasks/TaskFile.h"
#include "tasks/TaskScheduler.h"

using namespace volten;
using volten::fuzz::Check;

namespace {

// 2024-02-27 23:00.
constexpr DateTime kStart = 45349.0 + 23.0 / 24;
constexpr std::int64_t kSpanMinutes = 4 * 1440;

class CancelledCountdown : public CountdownPrompt {
public:
    int RunCountdown(const CountdownRequest&) override { return kCancelled; }
};

// Checks each reminder against the armed task it belongs to.
class CheckingReminder : public ReminderPrompt {
public:
    CheckingReminder(const VirtualTime& loop, const TaskScheduler*& scheduler) : loop_(loop), scheduler_(scheduler) {}
    void ShowReminder(const std::string& heading, const std::string& content) override {
        bool found = false;
        for (const auto& task : scheduler_->TRemind) {
            if (!task || task->Kind != tkShowText || task->Content != content) continue;
            if (TaskTimeText(*task, LocaleConventions::ZhCn()) != heading) continue;
            found = found || task->Recurrence == rmEveryXMinutes || IsTaskDue(*task, loop_.Now());
        }
        Check(found, "a reminder comes only in a minute its task is due");
        ++shown[{content, heading}];
    }
    // How often each reminder text came, by its content and heading.
    std::map<std::pair<std::string, std::string>, int> shown;

private:
    const VirtualTime& loop_;
    const TaskScheduler*& scheduler_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile scratch("Task.dat");
    scratch.Write(data, size);
    const LocaleConventions loc = LocaleConventions::ZhCn();

    const IniFile file = IniFile(scratch.Path()).Snapshot();
    for (const std::string& section : file.ReadSections()) {
        TaskListEntry entry;
        std::string error;
        if (TryReadTaskListEntry(file, section, kStart, entry, error)) {
            // An unknown kind shows as a row without a kind name; an unknown
            // recurrence mode has no choice text and is refused.
            Check(entry.type >= 0 && entry.type <= 7, "the editor takes only recurrence modes in range");
        } else {
            Check(!error.empty(), "a refused section says why");
        }
        const std::string content = ReadTaskContent(file, section);
        Check(UnescapeLines(EscapeLines(content)) == content, "a reminder's lines survive their one-line form");
        // The heading of the task's window, built for disabled tasks too, under the sanitizers.
        const SchedulerTask task = ReadSchedulerTask(file, section, kStart);
        TRemindClass record;
        record.Kind = static_cast<std::uint8_t>(task.mode);
        record.Recurrence = static_cast<std::uint8_t>(task.type);
        record.Time = task.time;
        record.Content = task.content;
        record.Tag = task.tag;
        TaskTimeText(record, loc);
    }

    VirtualTime loop(kStart);
    CancelledCountdown countdown;
    const TaskScheduler* armed = nullptr;
    CheckingReminder reminder(loop, armed);
    TaskScheduler scheduler(TaskPorts{loop, loop, countdown, reminder, NullShellOpen(), NullPowerActions()},
                            scratch.Path(), loc);
    armed = &scheduler;
    scheduler.LoadTaskTimers();
    // To half a minute before the span's last minute ends: every check of the
    // span's minutes has come, none of the next.
    const std::int64_t startMinute = MinuteOf(kStart);
    loop.Advance(kSpanMinutes * 60000 - 30000);

    // The minutes each reminder is due in, counted minute by minute.
    std::map<std::pair<std::string, std::string>, int> expected;
    std::map<std::pair<std::string, std::string>, bool> repeating;
    for (const auto& task : scheduler.TRemind) {
        if (!task || task->Kind != tkShowText) continue;
        const std::pair<std::string, std::string> key{task->Content, TaskTimeText(*task, loc)};
        if (task->Recurrence == rmEveryXMinutes) {
            repeating[key] = true;
            continue;
        }
        int& count = expected[key];
        for (std::int64_t m = startMinute; m < startMinute + kSpanMinutes; ++m)
            count += IsTaskDue(*task, (static_cast<double>(m) * 60000 + 30000) / 86400000.0);
    }
    for (const auto& [key, count] : expected) {
        if (repeating.count(key)) continue;
        const auto it = reminder.shown.find(key);
        Check((it == reminder.shown.end() ? 0 : it->second) == count,
              "a reminder comes once in every minute its task is due");
    }
    return 0;
}
