#pragma once
// TForm9 on Windows: the countdown window as a dialog over the countdown
// logic, and the CountdownPrompt that shows one modally per announcement.
#include <windows.h>

#include <vector>

#include "core/Prompts.h"
#include "core/Timers.h"
#include "hardware/IdleTime.h"

namespace volten {

class Win32CountdownPrompt : public CountdownPrompt {
public:
    static constexpr int kClientWidth = 392;
    static constexpr int kClientHeight = 176;

    Win32CountdownPrompt(TimerService& timers, IdleTime& idle) : timers_(timers), idle_(idle) {}
    // A window that ends without an answer of its own (the program's end) is
    // cancelled; once the program is ending none is shown.
    int RunCountdown(const CountdownRequest& request) override;
    void CancelCountdowns(const void* owner) override;
    // Every open window ends as cancelled, and none opens from now on: the
    // program or the session is ending.
    void CancelAll();

    struct Open;

private:
    TimerService& timers_;
    IdleTime& idle_;
    std::vector<Open*> open_;  // the windows shown right now, outermost first
    bool ending_ = false;
};

}  // namespace volten
