/*
 * Uses a CBT hook on this thread to watch for windows being destroyed. Through current, the static
 * Hook reaches the one live instance. Post sends message_ to window_ at most once until Trimmed
 * clears pending_.
 */
#include "app/win32/WorkingSetTrim.h"

namespace volten {
namespace {
TrimAfterWindows* current = nullptr;
}  // namespace

TrimAfterWindows::TrimAfterWindows(HWND window, UINT message)
    : hook_(SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId())), window_(window), message_(message) {
    current = this;
}

TrimAfterWindows::~TrimAfterWindows() {
    if (hook_) UnhookWindowsHookEx(hook_);
    current = nullptr;
}

void TrimAfterWindows::Trimmed() {
    pending_ = false;
}

void TrimAfterWindows::Post() {
    if (pending_ || !IsWindow(window_)) return;
    // pending_ takes the result of PostMessageW, so a post that fails leaves Post free to try
    // again.
    pending_ = PostMessageW(window_, message_, 0, 0);
}

LRESULT CALLBACK TrimAfterWindows::Hook(int code, WPARAM wp, LPARAM lp) {
    // A top-level window of the thread going (a child has a parent).
    if (code == HCBT_DESTROYWND && current) {
        HWND gone = reinterpret_cast<HWND>(wp);
        // The end of the main window itself posts nothing.
        if (!(GetWindowLongW(gone, GWL_STYLE) & WS_CHILD) && gone != current->window_) current->Post();
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace volten
