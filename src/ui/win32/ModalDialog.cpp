/*
 * Runs a resource dialog in a message loop of its own until a local flag is set or WM_QUIT
 * arrives. EndModalDialog reaches that flag through a window property, so it only works on a
 * dialog that RunModalDialog is running. After the loop the store hook reads the still-living
 * dialog, and a local cleanup object then destroys the dialog and re-posts any WM_QUIT.
 */
#include "ui/win32/ModalDialog.h"

#include <stdexcept>

#include "ui/win32/DialogText.h"

namespace volten::win32 {
namespace {

constexpr wchar_t kEndedProperty[] = L"VoltenModalEnded";

void CentreOver(HWND dialog, HWND owner) {
    RECT d{}, o{};
    GetWindowRect(dialog, &d);
    if (owner && IsWindowVisible(owner)) {
        GetWindowRect(owner, &o);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &o, 0);
    }
    const int w = d.right - d.left, h = d.bottom - d.top;
    // Centres on the owner's rect, or on the work area when no owner is visible: an owner 800 wide
    // from x=100 and a dialog 300 wide give x=350.
    SetWindowPos(dialog, nullptr, o.left + (o.right - o.left - w) / 2, o.top + (o.bottom - o.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Closed RunModalDialog(const wchar_t* templateName, HWND owner, DLGPROC proc, LPARAM param, const DialogHooks& hooks) {
    InitDialogControls();
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), templateName, owner, proc, param);
    if (!dialog) throw std::runtime_error("cannot create the dialog window");
    bool ended = false;
    SetPropW(dialog, kEndedProperty, &ended);
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    CentreOver(dialog, owner);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);

    Closed how = Closed::ByUser;
    WPARAM quitCode = 0;
    MSG msg;
    while (!ended) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            how = Closed::ByProgramEnd;
            quitCode = msg.wParam;
            break;
        }
        // Messages for every window of the thread are taken, so other windows still paint;
        // IsDialogMessageW gives the dialog Tab and Enter only while the window exists.
        if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (how == Closed::ByProgramEnd && hooks.programEnding) hooks.programEnding();
    // The owner takes the activation back before the dialog goes, as a
    // modal dialog of the system hands it back.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
    if (owner) SetActiveWindow(owner);
    // Its destructor runs at the return, after the store, even if the store throws; re-posting
    // WM_QUIT lets the loops below this one end too.
    struct Cleanup {
        HWND dialog;
        Closed how;
        WPARAM code;
        ~Cleanup() {
            if (IsWindow(dialog)) {
                RemovePropW(dialog, kEndedProperty);
                DestroyWindow(dialog);
            }
            if (how == Closed::ByProgramEnd) PostQuitMessage(static_cast<int>(code));
        }
    } cleanup{dialog, how, quitCode};
    if (hooks.store) hooks.store(how);
    return how;
}

void EndModalDialog(HWND dialog) {
    if (auto* ended = static_cast<bool*>(GetPropW(dialog, kEndedProperty))) *ended = true;
    // Wakes the loop should it wait.
    PostMessageW(dialog, WM_NULL, 0, 0);
}

}  // namespace volten::win32
