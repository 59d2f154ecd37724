/*
 * Keeps one notification-area icon whose notifications go to window_. Add, Remove and ShowState
 * reach the shell through Notify, which sends the icon, tip and callback message together each
 * time. HandleMessage sends the shell's callback events to the Handlers functions, and adds the
 * icon again when TaskbarCreated arrives. A right click builds a fresh menu from reasons_ and
 * paused_, and Run maps the picked item to its handler. Every handler runs through Swallow, and
 * every shell call names window_, so SetWindow comes before Add.
 */
#include "app/win32/Win32TrayIcon.h"

#include <shellapi.h>

#include "app/TrayRules.h"
#include "config/Utf16.h"

namespace volten {
namespace {

// lstrcpynW copies at most capacity - 1 characters and always ends with a terminator, so text too
// long for the field is cut. With a 128-character szTip, a 200-character tip keeps 127.
void CopyText(wchar_t* field, size_t capacity, const std::wstring& text) {
    lstrcpynW(field, text.c_str(), static_cast<int>(capacity));
}

}  // namespace

// TaskbarCreated is a registered message, so its number is known only at run time and is kept here
// for HandleMessage to compare against.
Win32TrayIcon::Win32TrayIcon(HICON icon)
    : icon_(icon), tip_(Utf8ToUtf16(kTrayTip)), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {}

// Remove does nothing for an icon that was never added.
Win32TrayIcon::~Win32TrayIcon() {
    Remove();
}

// All fields are filled on each call, so a NIM_ADD after an Explorer restart carries the same icon
// and tip as a NIM_MODIFY.
void Win32TrayIcon::Notify(DWORD message) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = icon_;
    CopyText(data.szTip, ARRAYSIZE(data.szTip), tip_);
    // Fire and forget: a shell that refuses is neither retried nor reported.
    Shell_NotifyIconW(message, &data);
}

// added_ records that Add ran, whatever the shell answered.
void Win32TrayIcon::Add() {
    Notify(NIM_ADD);
    added_ = true;
}

void Win32TrayIcon::Remove() {
    if (!added_) return;
    Notify(NIM_DELETE);
    added_ = false;
}

// paused_ and reasons_ are only read by the next BuildMenu, so they are always stored. The shell
// is asked only when the tip text changed and the icon is present.
void Win32TrayIcon::ShowState(const std::string& tip, bool paused, const std::string& reasons) {
    paused_ = paused;
    reasons_ = Utf8ToUtf16(reasons);
    const std::wstring newTip = Utf8ToUtf16(tip);
    if (newTip == tip_) return;
    tip_ = newTip;
    if (added_) Notify(NIM_MODIFY);
}

void Win32TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    if (!added_) return;
    const BalloonText b = CutBalloon(title, text);
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    // Only NIF_INFO is set, so the icon, tip and callback message stay as they are.
    data.uFlags = NIF_INFO;
    CopyText(data.szInfo, ARRAYSIZE(data.szInfo), Utf8ToUtf16(b.text));
    CopyText(data.szInfoTitle, ARRAYSIZE(data.szInfoTitle), Utf8ToUtf16(b.title));
    data.uTimeout = kBalloonTimeoutMs;
    data.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

// An empty function is skipped. Only std::exception is caught here.
void Win32TrayIcon::Swallow(const std::function<void()>& f) {
    // The icon's notifications never raise errors to the user.
    try {
        if (f) f();
    } catch (const std::exception&) {
    }
}

bool Win32TrayIcon::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == taskbarCreated_) {
        // Explorer started again with an empty notification area.
        if (added_) Notify(NIM_ADD);
        return true;
    }
    // Events of other icons and unrelated messages return false, so the window handles them
    // itself. Any event of this icon returns true, handled or not.
    if (msg != kCallbackMessage || wp != kIconId) return false;
    switch (LOWORD(lp)) {
        case WM_LBUTTONDBLCLK:
            Swallow(handlers_.showWindow);
            break;
        case WM_RBUTTONDOWN:
            Swallow([this] { PopupMenu(); });
            break;
        case NIN_BALLOONUSERCLICK:
            Swallow(handlers_.balloonClick);
            break;
        default:
            break;
    }
    return true;
}

// Every line of reasons_ becomes a grayed item with id 0 that cannot be picked. For example,
// "a\nb" gives two such lines and then a separator.
HMENU Win32TrayIcon::BuildMenu() const {
    HMENU menu = CreatePopupMenu();
    // Only read: what holds the PC awake, and who asked, a line each.
    if (!reasons_.empty()) {
        size_t start = 0;
        for (;;) {
            const size_t end = reasons_.find(L'\n', start);
            // A count of npos takes the rest of the string, and end - start takes the text up to
            // the newline.
            const std::wstring line = reasons_.substr(start, end == std::wstring::npos ? end : end - start);
            AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, line.c_str());
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuW(menu, MF_STRING, menuAbout, L"\u5173\u4e8e(&A)...");
    AppendMenuW(menu, MF_STRING, N6, L"\u5728\u7ebf\u5e2e\u52a9(&H)");
    AppendMenuW(menu, MF_STRING, menuUpdate, L"\u8f6f\u4ef6\u5347\u7ea7(&U)");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU pause = CreatePopupMenu();
    AppendMenuW(pause, MF_STRING, pauseHour, L"\u6682\u505c 1 \u5c0f\u65f6");
    AppendMenuW(pause, MF_STRING, pauseTomorrow, L"\u6682\u505c\u5230\u660e\u5929");
    AppendMenuW(pause, MF_STRING, pauseUntilResumed, L"\u6682\u505c\u76f4\u5230\u6062\u590d");
    AppendMenuW(pause, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(pause, MF_STRING | MF_GRAYED, 0, Utf8ToUtf16(kPauseNote).c_str());
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(pause), L"\u6682\u505c\u8282\u80fd(&P)");
    if (paused_) AppendMenuW(menu, MF_STRING, resume, L"\u6062\u590d\u8282\u80fd(&R)");
    AppendMenuW(menu, MF_STRING, N5, L"\u8bbe\u7f6e(&S)...");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, N2, L"\u9000\u51fa(&C)");
    // The default item, drawn bold.
    SetMenuDefaultItem(menu, N5, FALSE);
    return menu;
}

UINT Win32TrayIcon::PopupMenu() {
    POINT cursor;
    // If either the cursor or the monitor cannot be read, no menu is shown and 0 is the answer.
    if (!GetCursorPos(&cursor)) return 0;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &info)) return 0;
    const RECT& s = info.rcMonitor;
    const RECT& a = info.rcWork;
    int x = 0, y = 0;
    // The monitor and work rectangles are passed as left, top, width and height. For example,
    // {0,0,1920,1080} stays {0,0,1920,1080}.
    TrayMenuPosition(cursor.x, {s.left, s.top, s.right - s.left, s.bottom - s.top},
                     {a.left, a.top, a.right - a.left, a.bottom - a.top}, x, y);
    HMENU menu = BuildMenu();
    // The owner in front, so that the menu closes when the user clicks elsewhere.
    SetForegroundWindow(window_);
    // TPM_RETURNCMD returns the picked identifier instead of posting WM_COMMAND, and TPM_NONOTIFY
    // keeps menu notifications away. That is why Run is called directly below. TPM_BOTTOMALIGN
    // puts the menu's bottom edge at y.
    const UINT picked = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_BOTTOMALIGN, x, y, 0,
                                       window_, nullptr);
    PostMessageW(window_, WM_NULL, 0, 0);
    // The menu, with its pause submenu, is destroyed before the handler runs, so a handler that
    // waits in a modal loop holds no menu.
    DestroyMenu(menu);
    if (picked) Run(picked);
    return picked;
}

// Identifiers with no case here, 0 included, do nothing.
void Win32TrayIcon::Run(UINT item) {
    switch (item) {
        case menuAbout:
            return Swallow(handlers_.menuAboutClick);
        case N6:
            return Swallow(handlers_.N6Click);
        case menuUpdate:
            return Swallow(handlers_.menuUpdateClick);
        case pauseHour:
            return Swallow(handlers_.pauseHour);
        case pauseTomorrow:
            return Swallow(handlers_.pauseTomorrow);
        case pauseUntilResumed:
            return Swallow(handlers_.pauseUntilResumed);
        case resume:
            return Swallow(handlers_.resume);
        case N5:
            return Swallow(handlers_.N5Click);
        case N2:
            return Swallow(handlers_.N2Click);
        default:
            return;
    }
}

std::optional<RECT> Win32TrayIcon::Place() const {
    if (!added_) return std::nullopt;
    // Windows 7's call, looked up at run time.
    using GetRect = HRESULT(WINAPI*)(const NOTIFYICONIDENTIFIER*, RECT*);
    // The lookup happens once and is kept for the process, so a shell32 without the export answers
    // nullopt on every call.
    static const auto getRect = reinterpret_cast<GetRect>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"shell32.dll"), "Shell_NotifyIconGetRect")));
    if (!getRect) return std::nullopt;
    NOTIFYICONIDENTIFIER id{};
    id.cbSize = sizeof id;
    id.hWnd = window_;
    id.uID = kIconId;
    RECT r;
    // A failed call or an empty width both mean that no place is known.
    if (getRect(&id, &r) != S_OK || r.right <= r.left) return std::nullopt;
    return r;
}

}  // namespace volten
