#include "tasks/TaskScheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>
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

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// How many days ahead a recurring task's next due day is looked for; a task
// due later (the 29th of February) is looked for again from there.
constexpr int kSearchDays = 400;

}  // namespace

TaskScheduler::TaskScheduler(TaskPorts ports, std::string taskFilePath, LocaleConventions locale)
    : ports_(ports), checkTimers_(ports.timers), file_(std::move(taskFilePath), std::move(locale)) {}

TaskScheduler::~TaskScheduler() {
    // The check timers go before the queue they ride.
    TTimers.clear();
}

void TaskScheduler::LoadTaskTimers() {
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

void TaskScheduler::CreateTaskTimer(int slot, std::uint8_t kind, std::uint8_t recurrence, DateTime time,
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
        checks_[slot] = SlotCheck{time, kNeverFired, static_cast<std::int32_t>(MinuteOfDay(MinuteOf(time))), recurrence,
                                  recurrence == rmEveryXMinutes};
        if (!TTimers[slot]) {
            // Exact: a coarse timer may come late by a twentieth of a long period.
            TTimers[slot] = checkTimers_.CreateTimer("TaskTimer", kLongestCheckMs, false, [this, slot] {
                if (slot < static_cast<int>(TTimers.size()) && TTimers[slot]) TaskTimerTimer(*TTimers[slot]);
            });
        }
        Timer& timer = *TTimers[slot];
        timer.tag = slot;
        timer.SetEnabled(true);
        ArmNext(slot);
    } catch (const std::exception&) {
        // Arming one task failed; the others are unaffected.
    }
}

void TaskScheduler::TaskTimerTimer(Timer& sender) {
    CheckSlot(sender.tag, sender);
}

void TaskScheduler::CheckSlot(int i, Timer& sender) {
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
                    break;
                }
                ArmNext(i);
                break;
            case rmEveryXMinutes:
                if (now > check.time && TRemind[i]) {
                    if (check.waiting) {
                        check.waiting = false;
                        sender.SetInterval(EveryXPeriodMs(TRemind[i]->Tag));
                    } else {
                        Fire(*TRemind[i]);
                    }
                } else {
                    ArmNext(i);
                }
                break;
            case rmDaily:
            case rmWeekly:
            case rmWorkdays:
            case rmWeekend:
            case rmMonthly:
            case rmYearly: {
                if (!sameMinuteOfDay || check.lastFiredMinute == minute || !TRemind[i] ||
                    !IsTaskDue(*TRemind[i], now)) {
                    ArmNext(i);
                    break;
                }
                // Off while its window is open, so the task is never re-entered;
                // on again afterwards for its next occurrence.
                sender.SetEnabled(false);
                check.lastFiredMinute = minute;
                const std::uint64_t generation = loadGeneration_;
                Fire(*TRemind[i]);
                if (generation == loadGeneration_ && TTimers[i]) {
                    TTimers[i]->SetEnabled(true);
                    ArmNext(i);
                }
                break;
            }
            default:
                break;
        }
    } catch (const std::exception&) {
        // A failing check or action is dropped without a word.
    }
}

void TaskScheduler::ClockChanged() {
    for (int i = 0; i < static_cast<int>(TTimers.size()); ++i) ArmNext(i);
}

void TaskScheduler::ArmNext(int i) {
    if (i < 0 || i >= static_cast<int>(TTimers.size()) || i >= static_cast<int>(checks_.size())) return;
    Timer* timer = TTimers[i].get();
    if (!timer || !timer->Enabled() || !TRemind[i]) return;
    const SlotCheck& check = checks_[i];
    // An every-X-minutes task past its start runs at its period: nothing to move.
    if (check.recurrence == rmEveryXMinutes && !check.waiting) return;
    const int delay = NextCheckDelay(i, ports_.clock.Now());
    // Stopped and started: the period starts now even when the delay is the same.
    timer->SetEnabled(false);
    timer->SetInterval(delay);
    timer->SetEnabled(true);
}

int TaskScheduler::NextCheckDelay(int i, DateTime now) const {
    const SlotCheck& check = checks_[i];
    const std::int64_t nowMs = std::llround(now * kMsPerDay);
    const std::int64_t nowMinute = MinuteOf(now);
    std::int64_t dueMs = nowMs + kLongestCheckMs;
    switch (check.recurrence) {
        case rmOnce:
            // Its minute, or now when that has begun (the check then fires or disarms it).
            dueMs = std::max(MinuteOf(check.time), nowMinute) * 60000;
            break;
        case rmEveryXMinutes:
            // The first moment later than its start.
            dueMs = std::llround(check.time * kMsPerDay) + 1;
            break;
        case rmDaily:
        case rmWeekly:
        case rmWorkdays:
        case rmWeekend:
        case rmMonthly:
        case rmYearly: {
            const std::int64_t today = FloorDiv(nowMinute, 1440);
            for (int d = 0; d <= kSearchDays; ++d) {
                const std::int64_t m = (today + d) * 1440 + check.minuteOfDay;
                if (m < nowMinute || m == check.lastFiredMinute) continue;
                // Half a second into the minute, clear of rounding at its edge.
                if (IsTaskDue(*TRemind[i], (static_cast<double>(m) * 60000 + 500) / kMsPerDay)) {
                    dueMs = m * 60000;
                    break;
                }
            }
            break;
        }
        default:
            break;  // never due: looked at again after the longest sleep
    }
    const std::int64_t delay = std::clamp<std::int64_t>(dueMs - nowMs, 1, kLongestCheckMs);
    return static_cast<int>(delay);
}

std::string TaskScheduler::CountdownPanelText(const TRemindClass& task) {
    const TaskKindInfo* info = FindTaskKind(task.Kind);
    if (!info || info->countdownAction == 0) return "";
    if (task.Kind != tkOpenFile) return info->countdownText;
    // The file-name part: after the last separator of a Windows or a Linux path.
    const size_t sep = task.Content.find_last_of("\\:/");
    return info->countdownText + (sep == std::string::npos ? task.Content : task.Content.substr(sep + 1));
}

int TaskScheduler::CountdownActionCode(std::uint8_t kind) {
    const TaskKindInfo* info = FindTaskKind(kind);
    return info ? info->countdownAction : 0;
}

void TaskScheduler::Fire(TRemindClass task) {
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
    if (Blocked(task, request.actionCode)) return;
    if (ports_.countdown.RunCountdown(request) != request.actionCode) return;
    // A block may have come while the countdown ran.
    if (Blocked(task, request.actionCode)) return;
    if (task.Kind == tkOpenFile) {
        ports_.shell.OpenWithDefaultProgram(task.Content);
    } else {
        if ((task.Kind == tkStandby || task.Kind == tkHibernate) && ports_.beforeSleep) ports_.beforeSleep();
        ports_.power.ExecutePowerAction(request.actionCode);
    }
}

bool TaskScheduler::Blocked(const TRemindClass& task, int actionCode) {
    const std::optional<Inhibitor> blocker = BlockerOf(ports_.inhibitors, actionCode);
    if (!blocker) return false;
    const char* what = task.Kind == tkStandby ? "定时待机" : task.Kind == tkHibernate ? "定时休眠" : "定时关机";
    ports_.balloons.ShowBalloon(kBlockedCaption, std::string(what) + "未执行：" + blocker->who + " " + BlocksText(*blocker));
    return true;
}

}  // namespace volten
