/*
 * Runs a modal loop for a window until it is destroyed or WM_QUIT arrives, and records the quit in
 * a file-wide flag that QuitSeen answers.
 */
#include "ui/win32/ModalWindow.h"

namespace volten::win32 {
namespace {
bool quitSeen = false;
}  // namespace

bool QuitSeen() {
    return quitSeen;
}

ModalEnd RunModalWindow(HWND window, HWND owner) {
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ModalEnd end = ModalEnd::kClosed;
    MSG msg;
    while (IsWindow(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            quitSeen = true;
            // Re-posts the quit with its exit code, or 1 after a GetMessageW error, so the outer
            // loops end too.
            PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 1);
            end = ModalEnd::kProgramEnd;
            break;
        }
        if (IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner comes back before the window goes, so the focus returns to it.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(window)) DestroyWindow(window);
    return end;
}

}  // namespace volten::win32
