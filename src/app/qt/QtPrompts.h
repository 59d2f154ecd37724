#pragma once
// Message boxes as Qt dialogs.
#include "core/Prompts.h"

namespace volten {

class QtPrompts : public Prompts {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void ErrorBox(const std::string& text) override;
};

}  // namespace volten
