#pragma once
// Window timers on Windows: SetTimer on a message-only window of the GUI
// thread, so every message loop of that thread (the program's and each modal
// window's) runs them, a handler's own timer included while the handler waits
// in a nested loop. Exact timers tick on a periodic timer-queue timer of the
// system, whose ticks are posted to the same window: kept to the millisecond
// and measured from their start, where SetTimer rounds to the system tick.
#include <cstdint>
#include <map>
#include <memory>

#include "core/Timers.h"

namespace volten {

class Win32TimerService : public TimerService {
public:
    // Makes the window on the calling thread: the GUI thread.
    Win32TimerService();
    // Timers still held elsewhere never fire again.
    ~Win32TimerService() override;
    Win32TimerService(const Win32TimerService&) = delete;
    Win32TimerService& operator=(const Win32TimerService&) = delete;

    std::unique_ptr<Timer> CreateTimer(std::string name, int intervalMs, bool enabled,
                                       std::function<void()> onTimer) override;
    std::unique_ptr<Timer> CreateExactTimer(std::string name, int intervalMs, bool enabled,
                                            std::function<void()> onTimer) override;

    class Win32Timer;
    struct State;

private:
    friend class Win32Timer;
    void RunHandler(const std::function<void()>& fn) { Dispatch(fn); }

    std::shared_ptr<State> state_;
};

}  // namespace volten
