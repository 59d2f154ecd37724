/*
 * Runs the brightness dialog as a Win32 modal dialog built from the TForm3 template. A Window
 * holds the BrightnessDialog rules and the dialog's handles. Proc sets up the track bar and passes
 * its moves and the button clicks to the rules, and Refresh copies the rules' values back into the
 * controls through changed. RunBrightnessDialog keeps the Window on its stack for the dialog's
 * life and stores the level through FormClose when the dialog ends.
 */
#include "screen/win32/BrightnessWindow.h"

#include <commctrl.h>

#include "screen/Brightness.h"
#include "screen/win32/BrightnessWindowIds.h"
#include "ui/win32/DialogText.h"
#include "ui/win32/ModalDialog.h"

namespace volten {
namespace {

constexpr int kClientWidth = 330, kClientHeight = 176;
constexpr int kTipShowForMs = 5000;

struct Window {
    BrightnessDialog rules;
    HWND dialog = nullptr;
    HWND tips = nullptr;

    HWND Track() const { return GetDlgItem(dialog, IDC_BRIGHTNESS_TRACK); }

    void Refresh() {
        HWND track = Track();
        // The position is written only when the rules' position differs from the track bar's, as
        // after "默认" or FormCreate.
        if (SendMessageW(track, TBM_GETPOS, 0, 0) != rules.TntTrackBar1)
            SendMessageW(track, TBM_SETPOS, TRUE, rules.TntTrackBar1);
        win32::SetTip(tips, track, rules.TntTrackBar1Hint);
        HWND note = GetDlgItem(dialog, IDC_BRIGHTNESS_CANNOT_DIM);
        win32::SetControlText(note, rules.CannotDim);
        ShowWindow(note, rules.CannotDim.empty() ? SW_HIDE : SW_SHOW);
    }
};

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = win32::DialogObject<Window>(dialog, msg, lParam);
    switch (msg) {
        case WM_INITDIALOG: {
            w->dialog = dialog;
            win32::LayOutDialog(dialog, kClientWidth, kClientHeight);
            w->tips = win32::CreateTips(dialog, 1, kTipShowForMs);
            HWND track = w->Track();
            SendMessageW(track, TBM_SETRANGEMIN, FALSE, kMinBrightness);
            SendMessageW(track, TBM_SETRANGEMAX, FALSE, kMaxBrightness);
            SendMessageW(track, TBM_SETPAGESIZE, 0, 5);
            SendMessageW(track, TBM_SETLINESIZE, 0, 1);
            SendMessageW(track, TBM_SETTICFREQ, 5, 0);
            SendMessageW(track, TBM_SETPOS, TRUE, w->rules.TntTrackBar1);
            // changed is set before FormCreate, so each change FormCreate makes refreshes the
            // controls.
            w->rules.changed = [w] { w->Refresh(); };
            w->rules.FormCreate();
            w->Refresh();
            SetFocus(track);
            return FALSE;  // the focus is set
        }
        case WM_HSCROLL:
            if (w && reinterpret_cast<HWND>(lParam) == w->Track())
                w->rules.SetTntTrackBar1(static_cast<int>(SendMessageW(w->Track(), TBM_GETPOS, 0, 0)));
            return TRUE;
        case WM_COMMAND:
            if (!w) break;
            switch (LOWORD(wParam)) {
                case IDC_BRIGHTNESS_DEFAULT:
                    if (HIWORD(wParam) == BN_CLICKED) w->rules.TntBitBtn12Click();
                    return TRUE;
                case IDOK:      // "确定"
                case IDCANCEL:  // Esc: there is no cancel, the level in force is stored
                    win32::EndModalDialog(dialog);
                    return TRUE;
            }
            break;
        case WM_CLOSE:
            win32::EndModalDialog(dialog);
            return TRUE;
        case WM_DESTROY:
            // The rules must not call Refresh on controls that are being destroyed.
            if (w) w->rules.changed = nullptr;
            break;
    }
    return FALSE;
}

}  // namespace

int RunBrightnessDialog(HWND owner, BrightnessDialogPorts ports) {
    // w outlives the dialog, so the close handler can still reach its rules.
    Window w{BrightnessDialog(ports)};
    int stored = 0;
    win32::RunModalDialog(L"TForm3", owner, Proc, reinterpret_cast<LPARAM>(&w),
                          {{}, [&](win32::Closed) { stored = w.rules.FormClose(); }});
    return stored;
}

}  // namespace volten
