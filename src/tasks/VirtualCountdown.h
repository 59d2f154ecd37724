#pragma once
// The countdown window in virtual time: RunCountdown runs the real countdown
// logic and spins the virtual loop until the window closes, so every other
// timer keeps firing meanwhile (a handler may even open a second window), as
// the modal window's nested loop does in the program.
#include <functional>
#include <utility>
#include <vector>

#include "core/VirtualTime.h"
#include "tasks/Countdown.h"

namespace volten {

class VirtualCountdownPrompt : public CountdownPrompt {
public:
    VirtualCountdownPrompt(VirtualTime& loop, IdleTime& idle) : loop_(loop), idle_(idle) {}

    int RunCountdown(const CountdownRequest& request) override;
    void CancelCountdowns(const void* owner) override;

    // Called once the window is filled and "shown", before the nested loop runs:
    // a test may press a button here or arm a virtual timer that does.
    std::function<void(Countdown&)> onShown;

    struct Shown {
        CountdownRequest request;
        std::int64_t shownAtMs = 0;
        std::int64_t closedAtMs = -1;  // -1 while open
        int result = -1;
    };
    const std::vector<Shown>& History() const { return history_; }
    // Windows open right now (nested ones included).
    int OpenCount() const { return open_; }
    // The window showing right now (the innermost), or null.
    Countdown* Current() const { return current_; }

private:
    VirtualTime& loop_;
    IdleTime& idle_;
    std::vector<Shown> history_;
    int open_ = 0;
    Countdown* current_ = nullptr;
    std::vector<std::pair<const void*, Countdown*>> owners_;  // open windows, outermost first
};

}  // namespace volten
