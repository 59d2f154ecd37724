#pragma once
// The scheduler of the main window: every enabled task of Task.dat gets its
// own check timer; a due task shows its reminder window, or announces itself
// with the countdown and then opens its file or performs its power action.
// A check timer sleeps until the next moment its check can do something (the
// start of the task's next due minute, the start moment of an every-X-minutes
// task), so a check comes at most a second before the once-a-second check
// would have come, and no check it skips could have fired.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/TimerQueue.h"
#include "core/Timers.h"
#include "hardware/Platform.h"
#include "hardware/PowerActions.h"
#include "hardware/ShellOpen.h"
#include "tasks/ReminderPrompt.h"
#include "tasks/TaskFile.h"

namespace volten {

struct TaskPorts {
    Clock& clock;
    TimerService& timers;
    CountdownPrompt& countdown;
    ReminderPrompt& reminder;
    ShellOpen& shell;
    PowerActions& power;
    // Other programs' blocks: a power action they forbid is not announced, and
    // not carried out when a block came during its countdown; a balloon says why.
    Inhibitors& inhibitors = NullInhibitors();
    Balloons& balloons = NoBalloons();
    // Called right before a standby or hibernation (the lock before a sleep).
    std::function<void()> beforeSleep = {};
};

class TaskScheduler {
public:
    // The longest a check timer sleeps before it looks again.
    static constexpr int kLongestCheckMs = 20 * 86400000;
    static constexpr const char* kCountdownCaption = "沃腾星 - 定时任务倒计时";
    static constexpr const char* kBlockedCaption = "沃腾星 - 定时任务";

    TaskScheduler(TaskPorts ports, std::string taskFilePath, LocaleConventions locale = LocaleConventions::ZhCn());
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Discards every armed task and arms the enabled tasks of the file anew.
    void LoadTaskTimers();
    // Fills one slot: the task record and its check timer, enabled and due at
    // the task's next check.
    // An every-X-minutes task with an interval below 1 gets no timer (it could
    // never fire). Errors are swallowed.
    void CreateTaskTimer(int slot, std::uint8_t kind, std::uint8_t recurrence, DateTime time,
                         const std::string& content, int tag);
    // The handler of every check timer; the slot is the timer's tag.
    void TaskTimerTimer(Timer& sender);
    // The wall clock or the local time's offset changed, or the PC woke up:
    // every waiting check computes its moment afresh.
    void ClockChanged();

    // The panel text and action code of a countdown for a kind 1 ... 5.
    static std::string CountdownPanelText(const TRemindClass& task);
    static int CountdownActionCode(std::uint8_t kind);

    // Slot i belongs to the i-th section of the file; slots of tasks not armed are empty.
    std::vector<std::unique_ptr<TRemindClass>> TRemind;
    std::vector<std::unique_ptr<Timer>> TTimers;
    int TaskCount = -1;  // -1 before the first load

    const IniFile& File() const { return file_; }

private:
    // The check of slot i, whose timer is sender (and sender's tag is i); the
    // handlers pass the slot they were made for, so a check that finds nothing
    // to do reads no timer.
    void CheckSlot(int i, Timer& sender);
    // Takes a copy: a reload may empty the slot while the task's window is open.
    void Fire(TRemindClass task);
    // True, after a balloon that says who forbids it, when another program blocks the task's power action.
    bool Blocked(const TRemindClass& task, int actionCode);
    // Restarts slot i's timer, if enabled and waiting, for its next check.
    void ArmNext(int i);
    // Milliseconds from now to slot i's next check (at least 1).
    int NextCheckDelay(int i, DateTime now) const;

    TaskPorts ports_;
    // The check timers ride one exact timer: a long task list must not make
    // every start and stop of a check search the toolkit's timer list.
    TimerQueue checkTimers_;
    IniFile file_;
    // What a check reads, per slot, side by side so that a thousand checks a
    // second touch little memory: a copy of the task's time and recurrence, the
    // minute of the day of its time, and the minute a recurring task last fired
    // in (re-arming never fires it twice in one minute).
    struct SlotCheck {
        DateTime time = 0;
        std::int64_t lastFiredMinute = 0;
        std::int32_t minuteOfDay = -1;
        std::uint8_t recurrence = 0;
        bool waiting = false;  // an every-X-minutes task before its start moment
    };
    std::vector<SlotCheck> checks_;
    std::uint64_t loadGeneration_ = 0;
};

}  // namespace volten
