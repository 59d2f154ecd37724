#pragma once
// The user's idle time from the X server's MIT-SCREEN-SAVER extension.
#include "hardware/IdleTime.h"
#include "hardware/linux/X11Connection.h"

namespace volten {

class X11Idle : public IdleTime {
public:
    X11Idle();
    ~X11Idle() override;
    X11Idle(const X11Idle&) = delete;
    X11Idle& operator=(const X11Idle&) = delete;

    // Milliseconds since the last keyboard or mouse input the X server saw;
    // 0 (never idle) without an X display or the extension, and in a Wayland
    // session, so the program never acts on a PC whose input it cannot see.
    std::uint32_t IdleMilliseconds() override;

private:
    X11Connection x_;
    void* info_ = nullptr;  // XScreenSaverInfo, kept between calls
};

}  // namespace volten
