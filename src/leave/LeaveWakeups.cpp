#include "leave/LeaveWakeups.h"

#include <algorithm>

namespace volten {

LeaveWakeups::LeaveWakeups(LeaveMachine& machine, Timer& tick, IdleTime& idle)
    : machine_(machine), tick_(tick), idle_(idle) {}

LeaveWakeups::~LeaveWakeups() {
    idle_.WatchReturn(0, {});
    idle_.WatchIdle(0, {});
}

void LeaveWakeups::Tick() {
    // A modal window opened by this tick runs a nested loop: tick once a second
    // in it, as the one-second design did, until the tick has finished.
    Restart(static_cast<int>(LeaveMachine::kWatchPeriodMs));
    struct Ticking {
        int& count;
        explicit Ticking(int& c) : count(++c) {}
        ~Ticking() { --count; }
    };
    {
        Ticking ticking(ticking_);
        machine_.TimerLeaveTaskTimer();
    }
    Rearm();
}

void LeaveWakeups::ClockChanged() {
    if (ticking_ == 0) Rearm();
}

void LeaveWakeups::Rearm() {
    const LeaveWake wake = machine_.NextWake();
    if (wake.watchReturn && idle_.CanWatchReturn()) {
        idle_.WatchIdle(0, {});
        // The timer first: a return seen already while the watch is armed restarts it.
        Restart(static_cast<int>(wake.delayMs));
        idle_.WatchReturn(wake.returnBelowMs, [this] { Restart(0); });
        return;
    }
    idle_.WatchReturn(0, {});
    if (!wake.watchReturn && wake.idleReachesMs != 0) {
        // The idle source tells when the threshold is reached: the user's input
        // meanwhile moves that moment on without waking the program. The timer
        // stays as the longest sleep. The timer first: an idle time reached
        // already restarts it.
        Restart(static_cast<int>(LeaveMachine::kLongestWakeMs));
        if (idle_.WatchIdle(wake.idleReachesMs, [this] { Restart(0); })) return;
    } else {
        idle_.WatchIdle(0, {});
    }
    // Without a watch, a return is seen by asking once a second.
    Restart(static_cast<int>(wake.watchReturn ? std::min(wake.delayMs, LeaveMachine::kWatchPeriodMs) : wake.delayMs));
}

void LeaveWakeups::SettingsChanged() {
    const int period = static_cast<int>(LeaveMachine::kWatchPeriodMs);
    if (tick_.Enabled() && tick_.Interval() <= period) return;  // comes soon anyway
    Restart(period);
}

void LeaveWakeups::Restart(int delayMs) {
    tick_.SetEnabled(false);
    // At least 1 ms: a timer of period 0 would fire on every pass of the loop.
    tick_.SetInterval(delayMs < 1 ? 1 : delayMs);
    tick_.SetEnabled(true);
}

}  // namespace volten
