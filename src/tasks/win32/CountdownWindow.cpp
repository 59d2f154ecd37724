#include "tasks/win32/CountdownWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "config/Utf16.h"
#include "tasks/Countdown.h"
#include "tasks/win32/TaskWindowsResource.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/ModalDialog.h"
#include "ui/win32/ModalWindow.h"
#include "ui/win32/UiFont.h"
#include "ui/win32/WindowClass.h"

namespace volten {

struct Win32CountdownPrompt::Open {
    const void* owner;
    Countdown* logic;
    int outerHeight;
    HWND hwnd = nullptr;
    HFONT font = nullptr;
};

namespace {

using Open = Win32CountdownPrompt::Open;

void Refresh(const Open& o) {
    const Countdown& c = *o.logic;
    SetWindowTextW(o.hwnd, Utf8ToUtf16(c.Caption).c_str());
    SetDlgItemTextW(o.hwnd, IDC_COUNTDOWN_GROUP, Utf8ToUtf16(c.TntGroupBox1).c_str());
    SetDlgItemTextW(o.hwnd, IDC_COUNTDOWN_PANEL, Utf8ToUtf16(c.TntPanel1).c_str());
    SetDlgItemTextW(o.hwnd, IDC_COUNTDOWN_LABEL, Utf8ToUtf16(c.TntLabel2).c_str());
    SendDlgItemMessageW(o.hwnd, IDC_COUNTDOWN_BAR, PBM_SETPOS, c.TntProgressBar1, 0);
    if (c.Closed()) EndDialog(o.hwnd, 1);
}

// The controls in pixels of the window's DPI, the client area 392 x 176 (or
// what the caller's outer height leaves of it).
void Place(Open& o) {
    const UINT dpi = win32::DpiOf(o.hwnd);
    const auto place = [&](int id, int x, int y, int w, int h) {
        MoveWindow(GetDlgItem(o.hwnd, id), win32::Scale(x, dpi), win32::Scale(y, dpi), win32::Scale(w, dpi),
                   win32::Scale(h, dpi), TRUE);
    };
    place(IDC_COUNTDOWN_GROUP, 8, 6, 376, 78);
    place(IDC_COUNTDOWN_PANEL, 16, 22, 360, 56);
    place(IDC_COUNTDOWN_LABEL, 12, 90, 368, 18);
    place(IDC_COUNTDOWN_BAR, 12, 112, 368, 16);
    // Below y = 140, so a window cut to an outer height of 170 hides them.
    place(IDC_COUNTDOWN_GO, 196, 143, 90, 27);
    place(IDC_COUNTDOWN_CANCEL, 294, 143, 90, 27);
    if (o.font) DeleteObject(o.font);
    o.font = win32::CreateUiFont(12, dpi);
    for (HWND child = GetWindow(o.hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(o.font), TRUE);
    const DWORD style = GetWindowLongW(o.hwnd, GWL_STYLE), ex = GetWindowLongW(o.hwnd, GWL_EXSTYLE);
    SIZE outer = win32::OuterSize(win32::Scale(Win32CountdownPrompt::kClientWidth, dpi),
                                  win32::Scale(Win32CountdownPrompt::kClientHeight, dpi), style, ex, dpi);
    if (o.outerHeight > 0) outer.cy = win32::Scale(o.outerHeight, dpi);
    // Centred on the work area.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(o.hwnd, HWND_TOPMOST, work.left + (work.right - work.left - outer.cx) / 2,
                 work.top + (work.bottom - work.top - outer.cy) / 2, outer.cx, outer.cy, SWP_NOACTIVATE);
}

INT_PTR CALLBACK CountdownProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* o = win32::DialogObject<Open>(hwnd, msg, lp);
    switch (msg) {
        case WM_INITDIALOG: {
            o->hwnd = hwnd;
            SendDlgItemMessageW(hwnd, IDC_COUNTDOWN_BAR, PBM_SETRANGE32, 0, Countdown::kSteps);
            Place(*o);
            o->logic->changed = [o] { Refresh(*o); };
            Refresh(*o);
            // To the foreground at once; the cancel button holds the focus.
            SetForegroundWindow(hwnd);
            SetFocus(GetDlgItem(hwnd, IDC_COUNTDOWN_CANCEL));
            SendMessageW(hwnd, DM_SETDEFID, IDC_COUNTDOWN_CANCEL, 0);
            return FALSE;
        }
        case WM_COMMAND:
            if (!o) return FALSE;
            switch (LOWORD(wp)) {
                case IDC_COUNTDOWN_CANCEL:
                    o->logic->TntBitBtn1Click();
                    break;
                case IDC_COUNTDOWN_GO:
                    o->logic->TntBitBtn2Click();
                    break;
                // Esc neither cancels nor goes ahead: only the buttons, the
                // close box, the input watch and the countdown end the window.
                default:
                    break;
            }
            return TRUE;
        case WM_CLOSE:
            // The user's close box goes ahead like "立即执行".
            if (o) o->logic->CloseBox();
            return TRUE;
        case WM_DPICHANGED:
            if (o) Place(*o);
            return TRUE;
        case WM_DESTROY:
            if (o) {
                o->logic->changed = nullptr;
                if (o->font) DeleteObject(o->font);
                o->font = nullptr;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

int Win32CountdownPrompt::RunCountdown(const CountdownRequest& request) {
    // Nobody is left to agree to an action once the program ends.
    if (ending_ || win32::QuitSeen()) return CountdownPrompt::kCancelled;
    Countdown logic(timers_, idle_);
    logic.Fill(request);
    Open open{request.owner, &logic, request.outerHeight};
    open_.push_back(&open);
    if (!logic.Closed())
        DialogBoxParamW(win32::Module(), MAKEINTRESOURCEW(IDD_COUNTDOWN), nullptr, CountdownProc,
                        reinterpret_cast<LPARAM>(&open));
    open_.erase(std::remove(open_.begin(), open_.end(), &open), open_.end());
    logic.changed = nullptr;
    // The dialog's loop also ends at the program's end (WM_QUIT, passed on
    // to the loops outside), without the window having answered: that is no
    // consent either, and no later countdown is shown.
    if (!logic.Closed()) {
        ending_ = true;
        return CountdownPrompt::kCancelled;
    }
    return logic.ActionCode;
}

void Win32CountdownPrompt::CancelCountdowns(const void* owner) {
    // A copy: cancelling ends the window, whose RunCountdown then updates the list.
    const std::vector<Open*> open = open_;
    for (Open* o : open)
        if (o->owner == owner) o->logic->TntBitBtn1Click();
}

void Win32CountdownPrompt::CancelAll() {
    ending_ = true;
    const std::vector<Open*> open = open_;
    for (Open* o : open) o->logic->TntBitBtn1Click();
}

}  // namespace volten
