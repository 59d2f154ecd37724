/*
 * Turns the monitor off by sending SC_MONITORPOWER to a top-level window. That is the window given
 * at construction, or else a hidden window made on first use and destroyed with this object.
 */
#include "hardware/win32/Win32Display.h"

#include <windows.h>

namespace volten {
namespace {

constexpr wchar_t kClassName[] = L"VoltenMonitorPower";

HWND MakeHiddenWindow() {
    // The class is registered once per process. If that registration fails, it stays failed for
    // every later call.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassW(&wc);
    }();
    if (!atom) return nullptr;
    // Top-level (not message-only): the default window procedure acts on
    // SC_MONITORPOWER for top-level windows. Never shown.
    return CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

Win32Display::Win32Display(void* window) : window_(window) {}

Win32Display::~Win32Display() {
    if (own_) DestroyWindow(static_cast<HWND>(own_));
}

void Win32Display::TurnMonitorOff() {
    HWND target = static_cast<HWND>(window_);
    if (!target) {
        // If creation fails, own_ stays null, so the next call tries again and nothing is sent
        // this time.
        if (!own_) own_ = MakeHiddenWindow();
        target = static_cast<HWND>(own_);
    }
    if (target) SendMessageW(target, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
}

}  // namespace volten
