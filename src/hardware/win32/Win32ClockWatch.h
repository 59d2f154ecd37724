#pragma once
// The clock watch on Windows: a hidden top-level window of the GUI thread
// receives what Windows tells every top-level window: WM_TIMECHANGE (the clock
// was set, daylight saving time began or ended, the zone was changed),
// WM_POWERBROADCAST with a resume (the PC woke from sleep) and
// WM_SETTINGCHANGE (reported when the time zone is no longer the one last
// seen). Message-only windows get none of these broadcasts.
#include <functional>
#include <string>

#include "hardware/ClockWatch.h"

namespace volten {

class Win32ClockWatch : public ClockWatch {
public:
    Win32ClockWatch();
    ~Win32ClockWatch() override;
    Win32ClockWatch(const Win32ClockWatch&) = delete;
    Win32ClockWatch& operator=(const Win32ClockWatch&) = delete;

    // The first call makes the window on the calling thread, whose message
    // loop then delivers; the runtime's zone is read again before onChange runs.
    void Watch(std::function<void()> onChange) override;
    // Whether the window exists (a first Watch could make it).
    bool Active() const { return window_ != nullptr; }

    // From the window's procedure.
    void Handle(unsigned message, unsigned long long wParam);

private:
    void Report();
    void* window_ = nullptr;
    std::function<void()> onChange_;
    std::wstring zone_;  // the time zone last seen: its key name and biases
};

}  // namespace volten
