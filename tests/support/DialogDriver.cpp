/*
 * Runs a dialog test's steps from a 20 ms thread timer. The timer's static callback reaches the
 * driver through one file-level pointer, so only one driver at a time works. Each tick looks for
 * the thread's shown, enabled #32770 window and runs at most one step on it. The free functions
 * act as a user would by sending or posting window messages. They check captions, labels and Tab
 * order with gtest assertions.
 */
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace volten::test {
namespace {

// Set by the constructor and cleared by the destructor; a second live driver would take Tick over
// from the first.
DialogDriver* current = nullptr;

BOOL CALLBACK FindDialog(HWND w, LPARAM found) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(w) && IsWindowEnabled(w)) {
        *reinterpret_cast<HWND*>(found) = w;
        // FALSE stops the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DialogDriver::DialogDriver(std::vector<Step> steps, int deadlineMs)
    : steps_(std::move(steps)), deadline_(GetTickCount64() + static_cast<ULONGLONG>(deadlineMs)) {
    current = this;
    if (const char* hold = std::getenv("VOLTEN_DIALOG_HOLD_MS")) {
        // A value that is not a number gives 0, meaning no hold. The hold is added to the deadline
        // so it does not shorten the time left for the steps.
        holdMs_ = std::strtoull(hold, nullptr, 10);
        deadline_ += holdMs_;
    }
    // A timer with no window calls Tick from the thread's own message loop, so steps run only
    // while that loop pumps messages.
    timer_ = SetTimer(nullptr, 0, 20, Tick);
}

DialogDriver::~DialogDriver() {
    if (timer_) KillTimer(nullptr, timer_);
    current = nullptr;
}

HWND DialogDriver::ActiveDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK DialogDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogDriver* d = current;
    if (!d) return;
    HWND dialog = ActiveDialog();
    if (GetTickCount64() > d->deadline_) {
        KillTimer(nullptr, d->timer_);
        d->timer_ = 0;
        // Past the deadline the timer always stops, but the test fails and the loop quits only if
        // a dialog is still open.
        if (dialog) {
            ADD_FAILURE() << "the dialog is still open after " << d->next_ << " of " << d->steps_.size() << " steps";
            PostQuitMessage(0);
        }
        return;
    }
    if (!dialog || d->Done()) return;
    // Recorded once per driver and never reset, so the hold and the focus wait count from the
    // first dialog seen.
    if (!d->seenAt_) d->seenAt_ = GetTickCount64();
    if (d->next_ == 0 && GetTickCount64() - d->seenAt_ < d->holdMs_) return;
    // A loaded X server lets Wine activate a new dialog late: keys wait (a
    // few seconds at most) until one of the dialog's controls has the focus.
    constexpr ULONGLONG kFocusWaitMs = 5000;
    const HWND focus = GetFocus();
    // Steps start once the focus is inside the dialog, or 5000 ms after it was first seen,
    // whichever comes first.
    if ((!focus || (focus != dialog && !IsChild(dialog, focus))) && GetTickCount64() - d->seenAt_ < kFocusWaitMs)
        return;
    // One step per tick: the messages a step posted come first.
    Step step = d->steps_[d->next_++];
    step(dialog);
}

void Click(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    // A disabled or hidden control is skipped quietly rather than failing.
    if (!IsWindowEnabled(control) || !IsWindowVisible(control)) return;
    SendMessageW(control, BM_CLICK, 0, 0);
}

void Key(UINT vk) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "no control has the focus";
    // lParam carries a repeat count of 1 in bits 0 to 15 and the scan code from bit 16. The key-up
    // adds bit 30 (key was down) and bit 31 (being released).
    const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    PostMessageW(focus, WM_KEYDOWN, vk, down);
    PostMessageW(focus, WM_KEYUP, vk, down | (1LL << 30) | (1LL << 31));
}

void Type(const std::wstring& text) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "no control has the focus";
    // One WM_CHAR per UTF-16 unit, so a character outside the BMP goes as two surrogate messages.
    for (wchar_t c : text) PostMessageW(focus, WM_CHAR, c, 1);
}

void Focus(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    // TRUE in lParam makes wParam a control handle rather than a direction.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void CloseBox(HWND dialog) {
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

std::string Text(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int n = GetWindowTextLengthW(control);
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1);
    GetWindowTextW(control, buf.data(), n + 1);
    // With a length of -1 the count includes the terminating null: "Ok" gives 3, and the resize
    // leaves 2 bytes.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, buf.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buf.data(), -1, out.data(), bytes, nullptr, nullptr);
    out.resize(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0));
    return out;
}

std::vector<int> TabOrder(HWND dialog, int first) {
    std::vector<int> ids;
    HWND start = GetDlgItem(dialog, first);
    // Stops when Tab wraps back to the first control, or after 100 entries.
    for (HWND w = start; w && ids.size() < 100;) {
        ids.push_back(GetDlgCtrlID(w));
        w = GetNextDlgTabItem(dialog, w, FALSE);
        if (w == start) break;
    }
    return ids;
}

void ExpectNamed(HWND dialog, int id) {
    HWND w = GetDlgItem(dialog, id);
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"Button") {
        EXPECT_FALSE(Text(dialog, id).empty()) << "a button without a caption: " << id;
        return;
    }
    // The previous sibling in window order, which must be a static text or a group box.
    HWND before = GetWindow(w, GW_HWNDPREV);
    wchar_t beforeCls[32] = {};
    GetClassNameW(before, beforeCls, 32);
    const bool label =
        std::wstring(beforeCls) == L"Static" ||
        (std::wstring(beforeCls) == L"Button" && (GetWindowLongPtrW(before, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX);
    EXPECT_TRUE(label) << "no label right before control " << id;
    EXPECT_FALSE(Text(dialog, GetDlgCtrlID(before)).empty()) << "an empty label before control " << id;
}

bool TakeQuit() {
    MSG msg;
    // Removes at most one WM_QUIT and leaves every other message queued.
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

}  // namespace volten::test
