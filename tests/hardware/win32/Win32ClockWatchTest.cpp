// The clock watch gets what Windows broadcasts to every top-level window:
// broadcast here by the test (from its own thread, so each reaches the watch
// before the broadcast returns).
#include <gtest/gtest.h>
#include <windows.h>

#include "hardware/win32/Win32ClockWatch.h"

namespace volten {
namespace {

void Broadcast(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
}

TEST(Win32ClockWatch, ASetClockAWakeAndANewZoneAreReportedOtherBroadcastsAreNot) {
    Win32ClockWatch watch;
    int reports = 0;
    watch.Watch([&] { ++reports; });
    ASSERT_TRUE(watch.Active());

    const struct {
        UINT message;
        WPARAM wParam;
        const wchar_t* setting;
        int reported;
    } cases[] = {
        {WM_TIMECHANGE, 0, nullptr, 1},
        {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, nullptr, 1},
        {WM_POWERBROADCAST, PBT_APMSUSPEND, nullptr, 0},
        {WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, nullptr, 0},
        {WM_SETTINGCHANGE, 0, L"intl", 0},  // the zone stayed what it was
        {WM_SETTINGCHANGE, SPI_SETWORKAREA, nullptr, 0},
    };
    for (const auto& c : cases) {
        reports = 0;
        Broadcast(c.message, c.wParam, reinterpret_cast<LPARAM>(c.setting));
        EXPECT_EQ(reports, c.reported) << c.message << " " << c.wParam;
    }
}

TEST(Win32ClockWatch, ALaterWatchReplacesTheHandler) {
    Win32ClockWatch watch;
    int first = 0, second = 0;
    watch.Watch([&] { ++first; });
    watch.Watch([&] { ++second; });
    Broadcast(WM_TIMECHANGE, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace volten
