#pragma once
// Window timers on QTimer. Each tick is delivered as a posted call rather than
// from inside Qt's timer dispatch, so a handler that opens a modal window lets
// every timer fire again in the nested loop, its own included.
#include "core/Timers.h"

namespace volten {

class QtTimerService : public TimerService {
public:
    std::unique_ptr<Timer> CreateTimer(std::string name, int intervalMs, bool enabled,
                                       std::function<void()> onTimer) override;
};

}  // namespace volten
