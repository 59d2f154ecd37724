#include "hardware/win32/Win32TrayArea.h"

#include <windows.h>

namespace volten {

std::optional<ScreenArea> Win32TrayArea::NotificationArea() {
    // The first taskbar that has a notification window: a shell may keep
    // other windows of the class (Wine's system tray is one, without it).
    HWND area = nullptr;
    for (HWND taskbar = nullptr; !area && (taskbar = FindWindowExW(nullptr, taskbar, L"Shell_TrayWnd", nullptr));)
        area = FindWindowExW(taskbar, nullptr, L"TrayNotifyWnd", nullptr);
    RECT r;
    if (!area || !GetWindowRect(area, &r)) return std::nullopt;
    return ScreenArea{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace volten
