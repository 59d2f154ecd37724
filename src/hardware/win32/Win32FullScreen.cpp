/*
 * Returns the foreground window's title when that window covers the whole of its nearest monitor,
 * and nothing otherwise.
 */
#include "hardware/win32/Win32FullScreen.h"

#include <windows.h>

#include "config/Utf16.h"

namespace volten {

std::optional<std::string> Win32FullScreen::FullScreenWindow() {
    HWND window = GetForegroundWindow();
    if (!window || window == GetDesktopWindow() || window == GetShellWindow() || !IsWindowVisible(window) ||
        IsIconic(window))
        return std::nullopt;
    RECT rect;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window, &rect) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return std::nullopt;
    const RECT& screen = monitor.rcMonitor;
    // Each edge must lie on or beyond the monitor's edge. Any edge inside it means the window is
    // not full screen.
    if (rect.left > screen.left || rect.top > screen.top || rect.right < screen.right || rect.bottom < screen.bottom)
        return std::nullopt;
    wchar_t title[512] = {};
    // A longer title is cut at 511 characters, and a failed read gives an empty title.
    GetWindowTextW(window, title, 512);
    return Utf16ToUtf8(title);
}

}  // namespace volten
