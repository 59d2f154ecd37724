// The notification area as the taskbar's windows place it: a taskbar built
// here the way Explorer's is (Shell_TrayWnd holding TrayNotifyWnd), since
// Wine's own tray has no such window.
#include <gtest/gtest.h>
#include <windows.h>

#include "hardware/win32/Win32TrayArea.h"

namespace volten {
namespace {

HWND MakeWindow(const wchar_t* className, HWND parent, int x, int y, int w, int h) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, L"", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE, x, y, w, h,
                           parent, nullptr, wc.hInstance, nullptr);
}

TEST(Win32TrayArea, TheTaskbarsNotificationWindowInScreenCoordinates) {
    Win32TrayArea tray;
    const std::optional<ScreenArea> before = tray.NotificationArea();
    HWND taskbar = MakeWindow(L"Shell_TrayWnd", nullptr, 0, 560, 800, 40);
    ASSERT_NE(taskbar, nullptr);
    // A taskbar without its notification window (Wine's tray is one) has no area.
    EXPECT_EQ(tray.NotificationArea(), before);
    HWND area = MakeWindow(L"TrayNotifyWnd", taskbar, 680, 2, 110, 36);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(tray.NotificationArea(), (ScreenArea{680, 562, 110, 36}));
    DestroyWindow(taskbar);
    EXPECT_EQ(tray.NotificationArea(), before);
}

}  // namespace
}  // namespace volten
