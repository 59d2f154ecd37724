#pragma once
// Drives a Win32 dialog a test opens on its own thread, as a user would: the
// steps run one per tick of a thread timer, on the dialog's own message loop,
// once the dialog is shown; what a step posts (keys, the close box) is
// handled before the next step runs. Windows build only.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace volten::test {

class DialogDriver {
public:
    using Step = std::function<void(HWND dialog)>;
    // Starts at once; the dialog is the thread's enabled dialog window. When
    // the steps are done and no dialog is left, or after deadlineMs, the
    // driver stops; a dialog still open then ends the test's loop with
    // WM_QUIT and fails the test.
    explicit DialogDriver(std::vector<Step> steps, int deadlineMs = 30000);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Whether every step has run.
    bool Done() const { return next_ == steps_.size(); }

    // The thread's shown, enabled dialog (class #32770), or null.
    // VOLTEN_DIALOG_HOLD_MS in the environment holds each dialog that long
    // before its first step, for a look at it (or its picture).
    static HWND ActiveDialog();

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    std::vector<Step> steps_;
    size_t next_ = 0;
    ULONGLONG deadline_;
    ULONGLONG holdMs_ = 0;
    ULONGLONG seenAt_ = 0;  // when the dialog was first seen
    UINT_PTR timer_ = 0;
};

// A user's click on a button, check box or radio button: a disabled one
// takes no click (the system gives it no mouse input).
void Click(HWND dialog, int id);
// A key pressed and released on the control that has the focus. The
// character a key makes reaches the control after everything posted before
// the step ended: type what follows the key in the next step.
void Key(UINT vk);
// Text typed into the control that has the focus.
void Type(const std::wstring& text);
// The focus moved to a control, as a click into it or Tab to it does.
void Focus(HWND dialog, int id);
// The close box (the window menu's close).
void CloseBox(HWND dialog);
// A control's text as UTF-8.
std::string Text(HWND dialog, int id);
// The controls Tab visits from the one with id first, once round, by id.
std::vector<int> TabOrder(HWND dialog, int first);
// A control a screen reader names: a button by its caption, any other
// control by the label right before it (a static text, or a group's caption).
void ExpectNamed(HWND dialog, int id);
// Consumes the WM_QUIT a dialog posted again after the program's end ended it.
bool TakeQuit();

}  // namespace volten::test
