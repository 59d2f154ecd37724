#include "ui/win32/DialogPrompts.h"

#include <windows.h>
// The program's Prompts::MessageBox, not the Windows macro.
#undef MessageBox

namespace volten::win32 {

// Disables the dialog while a box is open; enabled again however the box ends.
struct DialogPrompts::Hold {
    HWND dialog;
    bool held;
    explicit Hold(void* d) : dialog(static_cast<HWND>(d)), held(dialog && IsWindowEnabled(dialog)) {
        if (held) EnableWindow(dialog, FALSE);
    }
    ~Hold() {
        if (held && IsWindow(dialog)) EnableWindow(dialog, TRUE);
    }
};

int DialogPrompts::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    Hold hold(dialog_);
    return inner_.MessageBox(text, caption, style);
}

void DialogPrompts::ErrorBox(const std::string& text) {
    Hold hold(dialog_);
    inner_.ErrorBox(text);
}

}  // namespace volten::win32
