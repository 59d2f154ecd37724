#pragma once
// The monitor switched off with WM_SYSCOMMAND SC_MONITORPOWER (2: off), sent
// to a top-level window of the program; the monitor comes back at the next input.
#include "hardware/Display.h"

namespace volten {

class Win32Display : public Display {
public:
    // window: the top-level window that gets the command; null: a hidden
    // top-level window of this backend's own, made at the first use.
    explicit Win32Display(void* window = nullptr);
    ~Win32Display() override;
    Win32Display(const Win32Display&) = delete;
    Win32Display& operator=(const Win32Display&) = delete;

    void TurnMonitorOff() override;

private:
    void* window_;
    void* own_ = nullptr;
};

}  // namespace volten
