// The clock watch gets what Windows broadcasts to every top-level window:
// sent here by the test to each of its own thread's top-level windows, as a
// broadcast reaches them (HWND_BROADCAST itself would wait on every other
// program's windows in the prefix). Sent, not posted: each reaches the watch
// before the call returns. A change of zone itself needs a real Windows:
// Wine has no SetDynamicTimeZoneInformation.
#include <gtest/gtest.h>
#include <windows.h>

#include "hardware/win32/Win32ClockWatch.h"

namespace volten {
namespace {

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

BOOL CALLBACK SendTo(HWND window, LPARAM message) {
    const auto* m = reinterpret_cast<const Message*>(message);
    SendMessageW(window, m->message, m->wParam, m->lParam);
    return TRUE;
}

void Broadcast(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    const Message m{message, wParam, lParam};
    EnumThreadWindows(GetCurrentThreadId(), SendTo, reinterpret_cast<LPARAM>(&m));
}

TEST(Win32ClockWatch, ASetClockAndAWakeAreReportedOtherBroadcastsAreNot) {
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
