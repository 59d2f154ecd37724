// The full-screen window: a window of this test in the foreground, covering
// its monitor or not.
#include <gtest/gtest.h>
#include <windows.h>

#include "hardware/win32/Win32FullScreen.h"
#include "support/Wait.h"

namespace volten {
namespace {

// Dispatches every message queued for this thread and returns as soon as the queue is empty, so
// the window handles the moves the test makes while WaitFor polls.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(Win32FullScreen, TheForegroundWindowCountsOnlyWhileItCoversItsMonitor) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VoltenTestFilm";
    ASSERT_NE(RegisterClassW(&wc), 0);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT m = monitor.rcMonitor;
    // The popup takes the primary monitor's whole rectangle, so it covers that monitor exactly;
    // WS_POPUP adds no caption or border to change its size.
    HWND film = CreateWindowExW(0, wc.lpszClassName, L"\u7535\u5f71 - Player", WS_POPUP | WS_VISIBLE, m.left, m.top,
                                m.right - m.left, m.bottom - m.top, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(film, nullptr);
    SetForegroundWindow(film);
    Win32FullScreen fullScreen;
    EXPECT_TRUE(test::WaitFor([&] {
        Pump();
        // The optional must hold the title the window was created with, in its narrow-byte form.
        return fullScreen.FullScreenWindow() == std::optional<std::string>("\xe7\x94\xb5\xe5\xbd\xb1 - Player");
    }));
    // Smaller than the monitor: an ordinary window.
    SetWindowPos(film, nullptr, m.left + 10, m.top + 10, (m.right - m.left) / 2, (m.bottom - m.top) / 2, SWP_NOZORDER);
    // The window is now half the monitor's size and 10 pixels in, and still in the foreground, so
    // FullScreenWindow must turn empty.
    EXPECT_TRUE(test::WaitFor([&] {
        Pump();
        return !fullScreen.FullScreenWindow();
    }));
    DestroyWindow(film);
}

}  // namespace
}  // namespace volten
