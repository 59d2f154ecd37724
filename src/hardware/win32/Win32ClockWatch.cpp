#include "hardware/win32/Win32ClockWatch.h"

#include <windows.h>

#include "core/LocalTime.h"

namespace volten {
namespace {

constexpr wchar_t kClassName[] = L"VoltenClockWatch";

// What tells one time zone from another: its key name and its biases.
std::wstring CurrentZone() {
    DYNAMIC_TIME_ZONE_INFORMATION info{};
    if (GetDynamicTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID) return {};
    return std::wstring(info.TimeZoneKeyName) + L"|" + std::to_wstring(info.Bias) + L"|" +
           std::to_wstring(info.StandardBias) + L"|" + std::to_wstring(info.DaylightBias) + L"|" +
           std::to_wstring(info.DynamicDaylightTimeDisabled);
}

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* watch = reinterpret_cast<Win32ClockWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        watch->Handle(message, wParam);
    // WM_POWERBROADCAST: TRUE grants any request; the others' answer is 0 as by default.
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

Win32ClockWatch::Win32ClockWatch() = default;

Win32ClockWatch::~Win32ClockWatch() {
    if (window_) DestroyWindow(static_cast<HWND>(window_));
}

void Win32ClockWatch::Watch(std::function<void()> onChange) {
    onChange_ = std::move(onChange);
    if (window_) return;
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = WatchProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassW(&wc);
    }();
    if (!atom) return;
    zone_ = CurrentZone();
    // Top-level and never shown: broadcasts reach it, the taskbar never lists it.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) return;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
}

void Win32ClockWatch::Handle(unsigned message, unsigned long long wParam) {
    switch (message) {
        case WM_TIMECHANGE:
            zone_ = CurrentZone();
            Report();
            break;
        case WM_POWERBROADCAST:
            if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) Report();
            break;
        case WM_SETTINGCHANGE: {
            // Sent for every kind of setting: only a new zone counts.
            std::wstring zone = CurrentZone();
            if (zone == zone_) break;
            zone_ = std::move(zone);
            Report();
            break;
        }
        default:
            break;
    }
}

void Win32ClockWatch::Report() {
    ReloadTimeZone();
    if (onChange_) onChange_();
}

}  // namespace volten
