#pragma once
// Message boxes as Windows draws them: MessageBoxW, modal on the GUI thread
// with a message loop of its own, which keeps every timer of the thread
// firing while the box is open.
#include <string>

#include "core/Prompts.h"

namespace volten {

class Win32Prompts : public Prompts {
public:
    // title: the application's title, the error box's caption; owner: the
    // window the boxes belong to (null: none).
    explicit Win32Prompts(std::string title, void* owner = nullptr);
    // The style's bits are the Windows ones (mb::), the answer Windows's (mb::kIdOk ...).
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void ErrorBox(const std::string& text) override;

private:
    std::string title_;
    void* owner_;
};

}  // namespace volten
