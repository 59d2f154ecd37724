#pragma once
// The scheduler as it was when every armed task was checked once a second:
// kept for the tests, which compare the deadline scheduler's actions with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/Timers.h"
#include "hardware/PowerActions.h"
#include "hardware/ShellOpen.h"
#include "tasks/ReminderPrompt.h"
#include "tasks/TaskFile.h"
#include "tasks/TaskScheduler.h"

namespace volten {

class OneSecondTaskScheduler {
public:
    static constexpr int kCheckInterval = 1000;
    static constexpr const char* kCountdownCaption = "沃腾星 - 定时任务倒计时";

    OneSecondTaskScheduler(TaskPorts ports, std::string taskFilePath,
                           LocaleConventions locale = LocaleConventions::ZhCn());
    ~OneSecondTaskScheduler();
    OneSecondTaskScheduler(const OneSecondTaskScheduler&) = delete;
    OneSecondTaskScheduler& operator=(const OneSecondTaskScheduler&) = delete;

    // Discards every armed task and arms the enabled tasks of the file anew.
    void LoadTaskTimers();
    // Fills one slot: the task record and its check timer, enabled at 1000 ms.
    // An every-X-minutes task with an interval below 1 gets no timer (it could
    // never fire). Errors are swallowed.
    void CreateTaskTimer(int slot, std::uint8_t kind, std::uint8_t recurrence, DateTime time,
                         const std::string& content, int tag);
    // The handler of every check timer; the slot is the timer's tag.
    void TaskTimerTimer(Timer& sender);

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

    TaskPorts ports_;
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
    };
    std::vector<SlotCheck> checks_;
    std::uint64_t loadGeneration_ = 0;
};

}  // namespace volten
