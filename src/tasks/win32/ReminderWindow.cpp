/*
 * Shows one reminder as a modal dialog. ShowReminder puts the ReminderWindow and an empty font
 * slot in a Shown on its own stack and passes its address to DialogBoxParamW. ReminderProc then
 * fills the time label and the memo at WM_INITDIALOG, closes the dialog on IDOK or IDCANCEL, and
 * frees the font at WM_DESTROY. Nothing is shown once a quit has been seen.
 */
#include "tasks/win32/ReminderWindow.h"

#include <windows.h>

#include "config/Utf16.h"
#include "tasks/win32/TaskWindowsResource.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/ModalDialog.h"
#include "ui/win32/ModalWindow.h"
#include "ui/win32/UiFont.h"
#include "ui/win32/WindowClass.h"

namespace volten {
namespace {

struct Shown {
    ReminderWindow window;
    HFONT font = nullptr;
};

// The edit control breaks lines at CR LF.
std::wstring MemoText(const std::string& text) {
    std::wstring w;
    for (wchar_t c : Utf8ToUtf16(text)) {
        // A lone "\n" gets a "\r" before it, while an existing "\r\n" is left alone. For example,
        // "a\nb" becomes "a\r\nb", and "a\r\nb" comes out unchanged.
        if (c == L'\n' && (w.empty() || w.back() != L'\r')) w += L'\r';
        w += c;
    }
    return w;
}

INT_PTR CALLBACK ReminderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* s = win32::DialogObject<Shown>(hwnd, msg, lp);
    switch (msg) {
        case WM_INITDIALOG: {
            s->font = win32::CreateUiFont(12, win32::DpiOf(hwnd));
            for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), TRUE);
            SetDlgItemTextW(hwnd, IDC_REMINDER_TIME, Utf8ToUtf16(s->window.TntLabel1).c_str());
            SetDlgItemTextW(hwnd, IDC_REMINDER_MEMO, MemoText(s->window.TntMemo1).c_str());
            SetForegroundWindow(hwnd);
            SetFocus(GetDlgItem(hwnd, IDOK));
            return FALSE;
        }
        case WM_COMMAND:
            // "确定", Esc and the close box close it.
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(hwnd, LOWORD(wp));
            return TRUE;
        case WM_DESTROY:
            if (s && s->font) DeleteObject(s->font);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void Win32ReminderPrompt::ShowReminder(const std::string& taskTimeText, const std::string& content) {
    if (win32::QuitSeen()) return;
    // Shown stays on this stack frame for the whole modal loop, so the pointer passed as the init
    // parameter is valid until DialogBoxParamW returns.
    Shown shown{{taskTimeText, content}};
    DialogBoxParamW(win32::Module(), MAKEINTRESOURCEW(IDD_REMINDER), nullptr, ReminderProc,
                    reinterpret_cast<LPARAM>(&shown));
}

}  // namespace volten
