#pragma once
// Drives the leave machine by its deadlines instead of once a second: the tick
// timer sleeps until the idle time can pass the next threshold that matters,
// and the user's return is reported by the idle source where it can watch for
// it (asked once a second where it cannot). Every tick the machine takes comes
// no later than the once-a-second tick would have come, and no tick it skips
// could have done anything. While a tick waits in a modal window (the
// countdown), the timer ticks once a second, as it always did.
#include "core/Timers.h"
#include "hardware/IdleTime.h"
#include "leave/LeaveMachine.h"

namespace volten {

class LeaveWakeups {
public:
    // tick is TimerLeaveTask, whose handler calls Tick().
    LeaveWakeups(LeaveMachine& machine, Timer& tick, IdleTime& idle);
    ~LeaveWakeups();
    LeaveWakeups(const LeaveWakeups&) = delete;
    LeaveWakeups& operator=(const LeaveWakeups&) = delete;

    // TimerLeaveTask's handler: the machine's tick, then the next wake.
    void Tick();
    // Computes the next wake afresh from the machine's state and the idle time.
    void Rearm();
    // The leave settings changed: the next tick comes within a second, as it
    // always did, and computes the wake after it.
    void SettingsChanged();
    // The wall clock, its offset or the time zone changed, or the PC woke up:
    // the next wake is computed afresh (a tick under way computes it anyway
    // when it ends, and keeps its once-a-second ticks until then).
    void ClockChanged();

private:
    void Restart(int delayMs);

    LeaveMachine& machine_;
    Timer& tick_;
    IdleTime& idle_;
    int ticking_ = 0;  // ticks under way (a modal window's nested loop ticks too)
};

}  // namespace volten
