#pragma once
// The full-screen window on X11: the window manager's active window
// (_NET_ACTIVE_WINDOW) when its _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN;
// its title from _NET_WM_NAME, else WM_NAME.
#include "hardware/FullScreen.h"
#include "hardware/linux/X11Connection.h"

namespace volten {

class X11FullScreen : public FullScreen {
public:
    std::optional<std::string> FullScreenWindow() override;

private:
    X11Connection x_;
};

}  // namespace volten
