#pragma once
// The rules' message boxes while a dialog is open: the dialog takes no input
// until the box is answered, whichever window the boxes belong to.
#include "core/Prompts.h"

namespace volten::win32 {

class DialogPrompts : public Prompts {
public:
    explicit DialogPrompts(Prompts& inner) : inner_(inner) {}
    // The dialog (its HWND) the boxes hold still; none: they pass through.
    void SetDialog(void* dialog) { dialog_ = dialog; }

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void ErrorBox(const std::string& text) override;

private:
    struct Hold;
    Prompts& inner_;
    void* dialog_ = nullptr;
};

}  // namespace volten::win32
