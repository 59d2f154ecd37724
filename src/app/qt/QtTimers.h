#pragma once
// Window timers on QTimer. Each tick is delivered as a posted call rather than
// from inside Qt's timer dispatch, so a handler that opens a modal window lets
// every timer fire again in the nested loop, its own included.
#include <map>
#include <memory>
#include <set>

#include "core/Timers.h"

namespace volten {

class QtTimerService : public TimerService {
public:
    QtTimerService();
    ~QtTimerService() override;

    std::unique_ptr<Timer> CreateTimer(std::string name, int intervalMs, bool enabled,
                                       std::function<void()> onTimer) override;
    // Never rides a shared tick: its own QTimer, precise to the millisecond.
    std::unique_ptr<Timer> CreateExactTimer(std::string name, int intervalMs, bool enabled,
                                            std::function<void()> onTimer) override;

    // Shared ticks: timers created after this call that run at intervalMs ride
    // one QTimer instead of one each, so many of them cost one wakeup per period.
    // Such a timer's first tick after it is enabled comes between half a period
    // and one and a half periods later (the next shared tick at least half a
    // period away), then once every period. One posted call per tick runs the
    // handlers in turn; when one of them opens a modal window, the nested loop
    // runs the rest of that tick and the ticks after it, the waiting timer's
    // own included. A timer whose interval changes leaves or joins the group.
    void ShareTicks(int intervalMs);

    class TickGroup;

private:
    friend class SharedQtTimer;
    // Runs a handler the way every timer's handler runs (errors to the error handler).
    void DispatchHandler(const std::function<void()>& fn) { Dispatch(fn); }

    std::set<int> sharedIntervals_;
    std::map<int, std::unique_ptr<TickGroup>> groups_;
};

}  // namespace volten
