// The monitor's switch-off command, as the window that gets it sees it.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "hardware/win32/Win32Display.h"

namespace volten {
namespace {

struct Command {
    WPARAM which;
    LPARAM value;
};
std::vector<Command> g_commands;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded and not passed on: the default procedure would switch the monitor off.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MONITORPOWER) {
        g_commands.push_back({wParam & 0xFFF0, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Win32Display, TurnMonitorOffSendsMonitorPowerOffToTheProgramsWindow) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VoltenTestMainWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    Win32Display display(window);
    display.TurnMonitorOff();
    DestroyWindow(window);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].which, static_cast<WPARAM>(SC_MONITORPOWER));
    EXPECT_EQ(g_commands[0].value, 2);  // off
}

}  // namespace
}  // namespace volten
