#pragma once
// The notification area on Windows: the taskbar's (Shell_TrayWnd) notification
// window (TrayNotifyWnd), in screen coordinates.
#include "hardware/TrayArea.h"

namespace volten {

class Win32TrayArea : public TrayArea {
public:
    // None when the shell has no taskbar (another shell, or none running).
    std::optional<ScreenArea> NotificationArea() override;
};

}  // namespace volten
