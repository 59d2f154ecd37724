// The task file over any Task.dat: every section reads for the editor and for
// the scheduler, and four days of the scheduler's virtual time (across a leap
// day, a month's end and a weekend) fire a reminder only in a minute its task
// is due.
#include <cmath>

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
constexpr std::int64_t kSpanMs = 4LL * 86400000;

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
    }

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
    loop.Advance(kSpanMs);
    return 0;
}
