#pragma once
// One way to run a Win32 dialog modally, as ui::RunModal does for the Qt
// windows: the dialog runs in a message loop of its own, over its owner
// (disabled meanwhile). The program ends under a dialog by posting WM_QUIT
// (PostQuitMessage): the loop ends, the store runs, and WM_QUIT is posted
// again for the loops below. The store runs once, after the loop, however the
// dialog closed, while its controls can still be read.
#include <windows.h>

#include <functional>

namespace volten::win32 {

enum class Closed {
    ByUser,        // a button, the close box, Esc
    ByProgramEnd,  // WM_QUIT reached the dialog's loop
};

struct DialogHooks {
    // The program is ending: from now on nobody is left to ask.
    std::function<void()> programEnding;
    // Runs once after the loop, before the window goes.
    std::function<void(Closed)> store;
};

// Creates the dialog named templateName from this program's resources with
// proc and param (given to WM_INITDIALOG), shows it centred over owner and
// runs it until EndModalDialog or WM_QUIT; then the store. Throws
// std::runtime_error when the template cannot be made into a window.
Closed RunModalDialog(const wchar_t* templateName, HWND owner, DLGPROC proc, LPARAM param,
                      const DialogHooks& hooks = {});

// Ends the loop of the dialog (a dialog procedure's own close).
void EndModalDialog(HWND dialog);

// The object a dialog procedure serves: the one passed at the dialog's
// creation (WM_INITDIALOG's lParam), kept in the dialog's DWLP_USER from that
// message on; null for the few messages that come before it.
template <class T>
T* DialogObject(HWND dialog, UINT msg, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return reinterpret_cast<T*>(lParam);
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

}  // namespace volten::win32
