#include "OneSecondTaskScheduler.h"

#include <climits>
#include <limits>

namespace volten {
namespace {

constexpr std::int64_t kNeverFired = std::numeric_limits<std::int64_t>::min();

// X minutes as a timer period; beyond what a timer holds it is cut to the longest one.
int EveryXPeriodMs(int minutes) {
    const long long ms = static_cast<long long>(minutes) * 60000LL;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// The minute of the day of a minute count (also for moments before 1899-12-30).
std::int64_t MinuteOfDay(std::int64_t minute) {
    return ((minute % 1440) + 1440) % 1440;
}

}  // namespace

OneSecondTaskScheduler::OneSecondTaskScheduler(TaskPorts ports, std::string taskFilePath, LocaleConventions locale)
    : ports_(ports), file_(std::move(taskFilePath), std::move(locale)) {}

OneSecondTaskScheduler::~OneSecondTaskScheduler() = default;

void OneSecondTaskScheduler::LoadTaskTimers() {
    ++loadGeneration_;
    // One reading of the file serves every key of every task.
    const IniFile file = file_.Snapshot();
    const std::vector<std::string> sections = file.ReadSections();
    for (int i = 0; i < TaskCount && i < static_cast<int>(TTimers.size()); ++i) {
        if (TTimers[i]) {
            TTimers[i].reset();
            TRemind[i].reset();
        }
    }
    TaskCount = static_cast<int>(sections.size());
    TTimers.clear();
    TRemind.clear();
    TTimers.resize(sections.size());
    TRemind.resize(sections.size());
    checks_.assign(sections.size(), SlotCheck{});

    const DateTime now = ports_.clock.Now();
    for (size_t j = 0; j < sections.size(); ++j) {
        try {
            const SchedulerTask t = ReadSchedulerTask(file, sections[j], now);
            if (!t.enabled) continue;
            CreateTaskTimer(static_cast<int>(j), static_cast<std::uint8_t>(t.mode & 0xFF),
                            static_cast<std::uint8_t>(t.type & 0xFF), t.time, t.content, t.tag);
        } catch (const std::exception&) {
            // A section that cannot be read stays unarmed; the others go on.
        }
    }
}

void OneSecondTaskScheduler::CreateTaskTimer(int slot, std::uint8_t kind, std::uint8_t recurrence, DateTime time,
                                             const std::string& content, int tag) {
    try {
        if (slot < 0 || slot >= static_cast<int>(TRemind.size()) || slot >= static_cast<int>(TTimers.size())) return;
        if (checks_.size() < TRemind.size()) checks_.resize(TRemind.size());
        if (recurrence == rmEveryXMinutes && tag <= 0) {
            // No period to repeat at: the task could never fire, so it costs nothing.
            TTimers[slot].reset();
            TRemind[slot].reset();
            return;
        }
        auto task = std::make_unique<TRemindClass>();
        task->Kind = kind;
        task->Recurrence = recurrence;
        task->Time = time;
        task->Content = content;
        task->Tag = tag;
        TRemind[slot] = std::move(task);
        checks_[slot] =
            SlotCheck{time, kNeverFired, static_cast<std::int32_t>(MinuteOfDay(MinuteOf(time))), recurrence};
        if (!TTimers[slot]) {
            TTimers[slot] = ports_.timers.CreateTimer("TaskTimer", kCheckInterval, false, [this, slot] {
                if (slot < static_cast<int>(TTimers.size()) && TTimers[slot]) TaskTimerTimer(*TTimers[slot]);
            });
        }
        Timer& timer = *TTimers[slot];
        timer.SetInterval(kCheckInterval);
        timer.tag = slot;
        timer.SetEnabled(true);
    } catch (const std::exception&) {
        // Arming one task failed; the others are unaffected.
    }
}

void OneSecondTaskScheduler::TaskTimerTimer(Timer& sender) {
    CheckSlot(sender.tag, sender);
}

void OneSecondTaskScheduler::CheckSlot(int i, Timer& sender) {
    try {
        if (i < 0 || i >= static_cast<int>(checks_.size()) || i >= static_cast<int>(TRemind.size())) return;
        SlotCheck& check = checks_[i];
        const DateTime now = ports_.clock.Now();
        // Nearly every check ends at the minute of the day: compare that first.
        const std::int64_t minute = MinuteOf(now);
        const bool sameMinuteOfDay = MinuteOfDay(minute) == check.minuteOfDay;
        switch (check.recurrence) {
            case rmOnce:
                if (now > check.time) sender.SetEnabled(false);
                if (sameMinuteOfDay && TRemind[i] && IsTaskDue(*TRemind[i], now)) {
                    sender.SetEnabled(false);
                    Fire(*TRemind[i]);
                }
                break;
            case rmEveryXMinutes:
                if (now > check.time && TRemind[i]) {
                    if (sender.Interval() == kCheckInterval) {
                        sender.SetInterval(EveryXPeriodMs(TRemind[i]->Tag));
                    } else {
                        Fire(*TRemind[i]);
                    }
                }
                break;
            case rmDaily:
            case rmWeekly:
            case rmWorkdays:
            case rmWeekend:
            case rmMonthly:
            case rmYearly: {
                if (!sameMinuteOfDay || check.lastFiredMinute == minute || !TRemind[i] || !IsTaskDue(*TRemind[i], now))
                    break;
                // Off while its window is open, so the task is never re-entered;
                // on again afterwards for its next occurrence.
                sender.SetEnabled(false);
                check.lastFiredMinute = minute;
                const std::uint64_t generation = loadGeneration_;
                Fire(*TRemind[i]);
                if (generation == loadGeneration_ && TTimers[i]) TTimers[i]->SetEnabled(true);
                break;
            }
            default:
                break;
        }
    } catch (const std::exception&) {
        // A failing check or action is dropped without a word.
    }
}

std::string OneSecondTaskScheduler::CountdownPanelText(const TRemindClass& task) {
    const TaskKindInfo* info = FindTaskKind(task.Kind);
    if (!info || info->countdownAction == 0) return "";
    if (task.Kind != tkOpenFile) return info->countdownText;
    // The file-name part: after the last separator of a Windows or a Linux path.
    const size_t sep = task.Content.find_last_of("\\:/");
    return info->countdownText + (sep == std::string::npos ? task.Content : task.Content.substr(sep + 1));
}

int OneSecondTaskScheduler::CountdownActionCode(std::uint8_t kind) {
    const TaskKindInfo* info = FindTaskKind(kind);
    return info ? info->countdownAction : 0;
}

void OneSecondTaskScheduler::Fire(TRemindClass task) {
    const std::string heading = TaskTimeText(task, file_.Locale());
    if (task.Kind == tkShowText) {
        ports_.reminder.ShowReminder(heading, task.Content);
        return;
    }
    if (task.Kind > tkForcedShutdown) return;
    CountdownRequest request;
    request.caption = kCountdownCaption;
    request.heading = heading;
    request.panelText = CountdownPanelText(task);
    request.watchInput = false;
    request.actionCode = CountdownActionCode(task.Kind);
    if (ports_.countdown.RunCountdown(request) != request.actionCode) return;
    if (task.Kind == tkOpenFile) {
        ports_.shell.OpenWithDefaultProgram(task.Content);
    } else {
        ports_.power.ExecutePowerAction(request.actionCode);
    }
}

}  // namespace volten
